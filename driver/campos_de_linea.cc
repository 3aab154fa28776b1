#include "driver/campos_de_linea.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "driver/valores_objeto.h"
#include "outside/procesador_ficheros.h"

std::string_view CamposDeLinea::Texto(const Campo& c, std::string_view linea) {
  return SinBlancos(outside::TextoTramo(linea, c.inicio, c.ancho));
}

plat::Value CamposDeLinea::Valor(const Campo& c, std::string_view linea) {
  if (c.texto) return plat::Value(std::string(Texto(c, linea)));
  // As CopiaTipada::CopiarLinea reads a whole number: its digits between blanks, else the
  // general reading of the field's text.
  namespace fc = FuncConversionYColecciones;
  if (const auto n = fc::lngCifrasLong(linea.substr(c.inicio, c.ancho))) return plat::Value(*n);
  return plat::Value(fc::lngBasMemLong(std::string(outside::TextoTramo(linea, c.inicio, c.ancho))));
}

void CamposDeLinea::Trazar() {
  // Two fields closer than this are kept in one piece with what lies between them: a piece more
  // costs more than copying those few bytes.
  constexpr size_t kHueco = 8;
  std::vector<size_t> orden;
  for (uint64_t resto = rehechos; resto != 0; resto &= resto - 1) orden.push_back(static_cast<size_t>(__builtin_ctzll(resto)));
  std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return campos[a].inicio < campos[b].inicio; });
  tramos.clear();
  for (const size_t j : orden) {
    const Campo& c = campos[j];
    if (!tramos.empty() && c.inicio <= tramos.back().inicio + tramos.back().ancho + kHueco)
      tramos.back().ancho = std::max(tramos.back().ancho, c.inicio + c.ancho - tramos.back().inicio);
    else
      tramos.push_back(Tramo{c.inicio, c.ancho});
  }
  // Each field's place: its piece's place in the kept bytes, plus its place in the piece.
  guardados = 0;
  for (const Tramo& t : tramos) {
    for (const size_t j : orden)
      if (campos[j].inicio >= t.inicio && campos[j].inicio + campos[j].ancho <= t.inicio + t.ancho)
        campos[j].guardado = guardados + (campos[j].inicio - t.inicio);
    guardados += t.ancho;
  }
}

char* CamposDeLinea::Guardar(std::string_view linea, char* destino) const {
  for (const Tramo& t : tramos) {
    std::memcpy(destino, linea.data() + t.inicio, t.ancho);
    destino += t.ancho;
  }
  return destino;
}
