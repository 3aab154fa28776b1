// clsValidaciones193: recording of findings and the shared rule helpers (mandatory fields, fiscal
// year, tax identifiers, word count, bank account, country code, amount range, allowed values).
#include "rules/validaciones193.h"

#include <cstdint>
#include <cstring>
#include <endian.h>
#include <optional>
#include <string_view>

#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "reglas_comunes.h"
#include "support/val_banco.h"
#include "support/val_nif.h"

using namespace reglas;

namespace {

const std::string kObligatorios = "Validar Datos Obligatorios";
const std::string kPalabras = "Obtener N\xFAmero de Palabras";
const std::string kModelo = "Validar Modelo Ejercicio";
// The declarant's year, read for every declarant record, by handle.
const outside::Propiedad kEjercicioDeclarante1("RETENEDOR", "EJERCICIO_1"), kEjercicioDeclarante8("RETENEDOR", "EJERCICIO_8");
const std::string kNif = "Validar NIF";
const std::string kCumple = "Cumple Condici\xF3n";
const std::string kPais = "Validar C\xF3" "digo Pa\xEDs";

}  // namespace

// --- Recording ------------------------------------------------------------------------------------

reglas::EntornoReglas& clsValidaciones193::Entorno() const {
  if (objPresentacion == nullptr) plat::Raise(plat::kErrInvalidCall, "The rules have no presentation");
  return *objPresentacion;
}

outside::clsGestorParametros& clsValidaciones193::GestorParametrosDeReglas() const {
  if (objPresentacion == nullptr || objPresentacion->GestorParametros() == nullptr)
    plat::Raise(plat::kErrInvalidCall, "The rules have no parameters manager");
  return *objPresentacion->GestorParametros();
}

std::string clsValidaciones193::strIdioma() const { return GestorParametrosDeReglas().strParametro("IDIOMA"); }

std::string clsValidaciones193::strTextoMensaje(const std::string& codigo, const std::string& idioma,
                                                bool recortado) const {
  if (objPresentacion == nullptr || objPresentacion->GestorMensajes() == nullptr)
    plat::Raise(plat::kErrInvalidCall, "The rules have no messages manager");
  const std::string texto = objPresentacion->GestorMensajes()->strMensaje(codigo, "GRV", idioma);
  return recortado ? plat::Trim(texto) : texto;
}

void clsValidaciones193::Grave(const std::string& codigo, outside::ColeccionErrores& errores,
                               const std::string& detalle) {
  if (codigo.empty() || objPresentacion == nullptr) return;
  objPresentacion->RegistrarGrave(codigo, errores, detalle);
}

void clsValidaciones193::Hallazgo(const std::string& titulo, bool& ok, outside::ColeccionErrores& errores,
                                  const std::string& codigo, const std::string& detalle) {
  ok = false;
  plat::TrapInto(titulo, ok, [&] { Grave(codigo, errores, detalle); });
}

void reglas::Registrar::operator()(const std::string& codigo, const std::string& detalle) const {
  reglas_.Hallazgo(titulo_, ok_, errores_, codigo, detalle);
}

void clsValidaciones193::Directo(const std::string& codigo, const std::string& texto, const std::string& referencia,
                                 outside::ColeccionErrores& errores) {
  if (codigo.empty()) return;
  if (objPresentacion == nullptr || objPresentacion->GestorErrores() == nullptr)
    plat::Raise(plat::kErrInvalidCall, "The rules have no errors manager");
  objPresentacion->GestorErrores()->booAgregarError(intNumeroDeclaracionProceso, codigo, "GRV", texto, referencia,
                                                     errores);
}

// --- General rules --------------------------------------------------------------------------------

bool clsValidaciones193::booValidarDatosObligatorios(outside::clsGestorObjetos& p_GestorObjetos,
                                                     const plat::ValoresObjeto& p_Objeto,
                                                     outside::ColeccionErrores& p_Errores,
                                                     const std::string& p_strObjeto,
                                                     const std::string& p_strReferenciaDeclaracion,
                                                     const std::string& p_strTipoReg,
                                                     const std::vector<size_t>* p_Faltan) {
  // Nothing missing, as the caller found: only the parameters manager is asked for (below, a
  // failure to reach it is the rule's own).
  if (p_Faltan && p_Faltan->empty() && objPresentacion && objPresentacion->GestorParametros()) return true;
  bool ok = true;
  // The language names the entries only: the rule checks at once that it can be read, and reads
  // it when the first entry needs it (an unreadable one names them in "").
  bool conIdioma = false;
  std::optional<std::string> idioma;
  auto idiomaEntradas = [&]() -> const std::string& {
    if (!idioma) idioma = conIdioma ? strIdioma() : std::string();
    return *idioma;
  };
  // Only the mandatory properties of the record type are looked at, the object and the values'
  // slots found once for them all; an entry names each missing one, in definition order.
  static const std::vector<outside::DefinicionPropiedad> kNinguna;
  const std::vector<outside::DefinicionPropiedad>* propiedades = &kNinguna;
  std::vector<size_t> faltan;  // no storage unless a property is missing
  plat::TrapInto(kObligatorios, ok, [&] {
    GestorParametrosDeReglas();
    conIdioma = true;
  });
  plat::TrapInto(kObligatorios, ok, [&] {
    std::vector<size_t> halladas;
    if (p_Faltan) halladas = *p_Faltan;
    else p_GestorObjetos.FaltasObligatorias(p_strObjeto, p_strTipoReg, p_Objeto, halladas);
    if (!halladas.empty()) propiedades = &p_GestorObjetos.Propiedades(p_strObjeto);
    faltan = std::move(halladas);  // only with the definitions that name them
  });
  for (const size_t posicion : faltan) {
    const std::string& propiedad = (*propiedades)[posicion].propiedad;
    ok = false;
    plat::TrapInto(kObligatorios, ok, [&] {
      const std::string& lengua = idiomaEntradas();
      const std::string texto =
          strTextoMensaje("095", lengua) + plat::Trim(p_GestorObjetos.strDescripcion(p_strObjeto, propiedad, lengua));
      Directo("095", texto, p_strReferenciaDeclaracion, p_Errores);
    });
  }
  return ok;
}

bool clsValidaciones193::booValidarModeloEjercicio(int16_t p_intEjercicio, plat::ColeccionObjetos& p_colDatos,
                                                   outside::ColeccionErrores& p_colErrores,
                                                   const std::string& p_strObjeto, const std::string& p_strTipoReg) {
  bool ok = true;
  int32_t ejercicio = 0;
  Valores valores(Objetos(), p_colDatos, p_strObjeto, kModelo, ok);
  const outside::Propiedad* declarante = p_strTipoReg.size() != 1   ? nullptr
                                         : p_strTipoReg[0] == '1' ? &kEjercicioDeclarante1
                                         : p_strTipoReg[0] == '8' ? &kEjercicioDeclarante8
                                                                  : nullptr;
  if (declarante && p_strObjeto != declarante->objeto()) declarante = nullptr;
  // The declarant's year held as a 32-bit integer (as the typed copy leaves it), found in its
  // place through the handle, is the number the read gives; anything else is read.
  const plat::Value* enSuSitio = nullptr;
  if (declarante && Objetos())
    if (plat::ValoresObjeto* objeto = reglas::BuscarDondeEstaba(posicion_retenedor_, p_colDatos, p_strObjeto))
      enSuSitio = Objetos()->ValorEnSuSitio(*declarante, *objeto);
  if (const int32_t* n = enSuSitio ? enSuSitio->AsLong() : nullptr) ejercicio = *n;
  else if (declarante) valores.Leer(*declarante, ejercicio);
  else if (const outside::Propiedad* h = perceptor::kEjercicio.Para(p_strTipoReg)) ejercicio = valores.Entero(*h);
  else valores.Leer(perceptor::kEjercicio.Clave(p_strTipoReg), ejercicio);
  if (ejercicio != p_intEjercicio) {
    ok = false;
    plat::TrapInto(kModelo, ok, [&] { Directo("834", strTextoMensaje("834", strIdioma()), strReferencia, p_colErrores); });
  }
  return ok;
}

// --- Shared helpers -------------------------------------------------------------------------------

bool clsValidaciones193::booImporteEnRango(plat::Currency p_curImporte, plat::Currency p_curMinimo,
                                           plat::Currency p_curMaximo) {
  bool resultado = false;
  plat::Quietly([&] {
    resultado = p_curImporte == plat::Currency() || (!(p_curImporte < p_curMinimo) && !(p_curImporte > p_curMaximo));
  });
  return resultado;
}

bool clsValidaciones193::booValidarCuentaBancaria(const std::string& p_strEntidad, const std::string& p_strSucursal,
                                                  const std::string& p_strDC, const std::string& p_strCuenta) {
  bool resultado = false;
  plat::Quietly([&] {
    brindolf::clsValBanco banco;
    plat::Quietly([&] { banco.strEntidad(p_strEntidad); });
    plat::Quietly([&] { banco.strSucursal(p_strSucursal); });
    plat::Quietly([&] { banco.strDC(p_strDC); });
    plat::Quietly([&] { banco.strCuenta(p_strCuenta); });
    resultado = banco.booValidar();
  });
  return resultado;
}

int16_t clsValidaciones193::intObtenerNumeroPalabras(const std::string& p_strTexto) {
  bool correcto = true;
  return intObtenerNumeroPalabras(p_strTexto, correcto);
}

namespace {
// The words of a text: runs of characters other than blanks and commas. Eight characters at a
// time: the high bit of each byte lane marks a word character, and a word starts where such a
// lane follows one that is not.
int16_t ContarPalabras(std::string_view texto) {
  constexpr uint64_t kAltos = 0x8080808080808080ULL, kBajos = 0x7F7F7F7F7F7F7F7FULL;
  auto iguales = [](uint64_t w, uint64_t patron) {  // the high bit of each lane equal to the pattern's
    const uint64_t t = w ^ patron;
    return ~(((t & kBajos) + kBajos) | t) & kAltos;
  };
  int palabras = 0;
  bool anterior = false;  // the character before is a word character
  size_t i = 0;
  for (uint64_t w; i + 8 <= texto.size(); i += 8) {
    std::memcpy(&w, texto.data() + i, 8);
    w = le64toh(w);  // the first character in the lowest lane
    const uint64_t letras = ~(iguales(w, 0x2020202020202020ULL) | iguales(w, 0x2C2C2C2C2C2C2C2CULL)) & kAltos;
    const uint64_t antes = letras << 8 | (anterior ? 0x80u : 0u);
    // One bit a lane (its high bit): the lanes' count summed into the top byte by one multiply.
    palabras += static_cast<int>(((letras & ~antes) >> 7) * 0x0101010101010101ULL >> 56);
    anterior = (letras >> 63) != 0;
  }
  for (; i < texto.size(); ++i) {
    const bool letra = texto[i] != ' ' && texto[i] != ',';
    if (letra && !anterior) ++palabras;
    anterior = letra;
  }
  return static_cast<int16_t>(palabras);
}
}  // namespace

int16_t clsValidaciones193::intObtenerNumeroPalabras(const std::string& p_strTexto, bool& p_booCorrecto) {
  int16_t palabras = 0;
  plat::TrapInto(kPalabras, p_booCorrecto, [&] {
    if (p_strTexto.size() <= 32767) {  // no position overflows
      palabras = ContarPalabras(p_strTexto);
      return;
    }
    // Positions are 16-bit: a text longer than 32,767 characters overflows at that point.
    bool abierta = false;
    for (size_t i = 0; i < p_strTexto.size(); ++i) {
      if (i >= 32767) plat::RaiseOverflow();
      const char c = p_strTexto[i];
      if (c == ' ' || c == ',') {
        if (abierta) ++palabras;
        abierta = false;
      } else {
        abierta = true;
      }
    }
    if (abierta) ++palabras;
  });
  return palabras;
}

bool clsValidaciones193::booValidarNIF(const brindolf::clsValNIF& p_objNIF, outside::ColeccionErrores& p_Errores,
                                       int16_t p_intTipo) {
  bool ok = true;
  bool valido = false;
  if (!plat::Trap(kNif, [&] { valido = p_objNIF.booVal_Correcto(); })) {
    ok = false;
    valido = false;
  }
  if (valido) {
    bool clase = false;
    if (!plat::Trap(kNif, [&] { clase = p_objNIF.booPF() || p_objNIF.booPJ(); })) return false;
    if (clase) return ok;
  }
  std::string codigo;
  switch (p_intTipo) {
    case 0: codigo = "811"; break;
    case 1: codigo = "802"; break;
    case 2: codigo = "810"; break;
    case 3: codigo = "812"; break;
    default: break;  // the issuer code: its caller records its own code
  }
  plat::TrapInto(kNif, ok, [&] { Grave(codigo, p_Errores, p_objNIF.strValor()); });
  return false;
}

bool clsValidaciones193::booValidarCodigoPais(const std::string& p_strCodigo) {
  bool conocido = false;
  bool cargada = false;
  plat::Trap(kPais, [&] { cargada = Entorno().booCargarPaises(); });
  if (!cargada) return false;
  plat::Trap(kPais, [&] {
    const int32_t numero = plat::Value(p_strCodigo).ToLong();
    std::string descripcion;
    conocido = Entorno().booDescripcionPais(numero, descripcion) && Set(descripcion);
  });
  return conocido;
}

bool clsValidaciones193::booCumpleCondicion(const plat::Value& p_varValor, const std::vector<plat::Value>& p_arrValores) {
  bool cumple = false;
  plat::Trap(kCumple, [&] {
    using K = plat::Value::Kind;
    auto entero = [](const plat::Value& v) { return v.kind() == K::Integer || v.kind() == K::Long; };
    for (const plat::Value& permitido : p_arrValores) {
      bool igual;
      if (p_varValor.IsNumeric() && permitido.IsNumeric()) {
        // Numbers compare by value across types, exactly: integers as integers, anything else on the
        // fixed-point amount (7.5 as a currency equals 7.5 as a double).
        igual = entero(p_varValor) && entero(permitido) ? p_varValor.ToLong() == permitido.ToLong()
                                                        : p_varValor.ToCurrency() == permitido.ToCurrency();
      } else {
        igual = p_varValor == permitido;
      }
      if (igual) {
        cumple = true;
        return;
      }
    }
  });
  return cumple;
}

const std::vector<std::string>& clsValidaciones193::ClavesMeses() {
  static const std::vector<std::string> meses = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                                 "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  return meses;
}
