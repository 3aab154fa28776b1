// The conversion and the check of a data-file line on the reader thread.
#include "linea_comprobada.h"

#include <cstdint>
#include <string_view>

#include "driver/funciones_basicas.h"
#include "outside/procesador_ficheros.h"
#include "platform/text.h"
#include "support/general.h"

void ComprobadorLineas::operator()(LineasAdelantadas::Line& leida) {
  std::string& linea = leida.text;
  LineaComprobada& c = leida.item;
  c.fallo_oem = c.fallo_tipo = c.fallo_validar = nullptr;
  c.partido.procesador = nullptr;
  if (ascii_) {
    try {
      linea = brindolf::strOemToAnsi(linea);
    } catch (...) {
      c.fallo_oem = std::current_exception();
    }
  }
  c.convertida = booConvertir_Cadena_HOST(linea);
  c.blanca = plat::IsBlank(linea);
  if (c.blanca) return;
  const outside::clsProcesadorFicheros& procesador = *procesador_;
  try {
    procesador.TipoEn(linea, c.tipo);  // in place when the type is one character, as mostly
    if (c.tipo.size() == 1 && c.tipo[0] == '2') {
      // The key's field is looked up once for the run.
      if (!campo_clave_) campo_clave_ = procesador.Campo("2", "CLAVE");
      const std::string_view clave = campo_clave_ ? outside::TextoCampo(linea, *campo_clave_) : std::string_view{};
      // Mostly one plain digit, read in place. Any other is read as an expenses line: its first
      // byte becomes "9" (the line holds its type, so it is not empty).
      if (int64_t n = 0; !plat::PlainDigits(clave, 18, n) && !plat::ParseInteger(clave)) linea[0] = '9';
    }
  } catch (...) {
    c.fallo_tipo = std::current_exception();
  }
  c.cifras = false;
  c.problemas.clear();
  try {
    if (!problemas_.Empty()) problemas_.Clear();
    c.valida = procesador.booValidarRegistro(linea, problemas_, leida.cut, &c.cifras);
    if (!c.valida)
      for (const auto& problema : problemas_) c.problemas.push_back(problema.item);
  } catch (...) {
    c.valida = true;
    c.fallo_validar = std::current_exception();
    return;
  }
  // A perceptor or expenses line the run goes on with is split as its record's check splits it.
  if (c.valida && !c.fallo_tipo && c.tipo.size() == 1 && (c.tipo[0] == '2' || c.tipo[0] == '9'))
    c.partido.Partir(procesador, linea);
}
