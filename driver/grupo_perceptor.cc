#include "grupo_perceptor.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "driver/declaracion.h"
#include "driver/presentacion.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/checked.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "rules/propiedades_perceptor.h"
#include "rules/validaciones193.h"

namespace {
namespace p = reglas::perceptor;
const std::string& kPerceptor = p::kObjeto;

// The text of a property whose key ends in the record type, without blanks around: the text the
// store gives without a failure seen without its blanks (what its trimmed form holds, not made),
// else the store's trimmed form through the handle, or the text read by its key and trimmed in
// `porClave`.
std::string_view Recortado(outside::clsGestorObjetos& gestor, const reglas::PropiedadDelTipo& propiedad,
                           const std::string& tipo, const plat::ValoresObjeto& valores, std::string& porClave) {
  using F = outside::clsGestorObjetos::Forma;
  if (const outside::Propiedad* h = propiedad.Para(tipo)) {
    if (const std::string* t = gestor.TextoSinFallo(*h, valores, F::kTal)) return plat::TrimView(*t);
    return gestor.Texto(*h, valores, F::kRecortado);
  }
  gestor.booObtenerPropiedad(kPerceptor, propiedad.Clave(tipo), porClave, valores);
  porClave = plat::Trim(porClave);
  return porClave;
}

// The perceptor's values of the split: those of the store's open memo without a lookup, else
// found by name (raising when the split lacks them).
[[gnu::always_inline]] inline const plat::ValoresObjeto& ValoresPerceptor(const outside::clsGestorObjetos* gestor,
                                                                          const plat::ColeccionObjetos& partido) {
  if (gestor != nullptr)
    if (const plat::ValoresObjeto* valores = gestor->ValoresDelMemo(partido, kPerceptor)) return *valores;
  return partido.Item(kPerceptor);
}

// The perceptor's values in a split, as partido.Find(kPerceptor) gives them: a collection on shared
// keys finds a key at the slot its table gives it, asked once for each key table (held, so that its
// address is never another table's).
plat::ValoresObjeto* ValoresDelPartido(plat::ColeccionObjetos& partido) {
  static thread_local std::shared_ptr<const plat::KeyTable> tabla;
  static thread_local size_t slot = 0;
  const std::shared_ptr<const plat::KeyTable>& claves = partido.SharedKeys();
  if (!claves) return partido.Find(kPerceptor);
  if (claves != tabla) {
    tabla = claves;
    slot = claves->Find(kPerceptor);
  }
  return partido.AtKeySlot(slot);
}
}  // namespace

void PartidoAdelantado::Partir(const outside::clsProcesadorFicheros& procesador_lineas, const std::string& linea) {
  procesador = &procesador_lineas;
  fallo = nullptr;
  leido = false;
  try {
    leido = procesador_lineas.booLeerRegistroDeNuevo(linea, partido, tipo);
  } catch (...) {
    fallo = std::current_exception();
  }
}

bool clsGrupoPerceptor::booValidar(std::string& p_strRegistro, outside::ColeccionErrores& p_colErrores,
                                   PartidoAdelantado* adelantado) {
  bool correcto = true;
  if (!plat::Trap("Validar Registro de Perceptor", [&] {
        objDeclaracion->objPresentacion->objValidaciones->EstablecerDeclaracion(objDeclaracion->intNumeroDeclaracion,
                                                                                objDeclaracion->ReferenciaPerceptores());
      }))
    correcto = false;
  if (!booValidarRegistroPerceptor(p_strRegistro, p_colErrores, adelantado)) correcto = false;
  return correcto;
}

bool clsGrupoPerceptor::booValidarRegistroPerceptor(const std::string& p_strRegistro,
                                                    outside::ColeccionErrores& p_colErrores,
                                                    PartidoAdelantado* adelantado) {
  static const std::string titulo = "Validar Registro Perceptor";
  bool correcto = true;
  clsPresentacion& presentacion = *objDeclaracion->objPresentacion;
  clsValidaciones193& reglas = *presentacion.objValidaciones;

  plat::ColeccionObjetos& partido = presentacion.colPartidoPerceptor;
  std::string tipo;
  bool leido = false;
  if (!plat::Trap(titulo, [&] {
        if (adelantado && adelantado->procesador && adelantado->procesador == presentacion.clsProcesadorFicheros) {
          // Split ahead: taken as the split here would leave it, what it raised raised here.
          adelantado->procesador = nullptr;
          partido.Swap(adelantado->partido);
          tipo = adelantado->tipo;
          if (adelantado->fallo) std::rethrow_exception(std::exchange(adelantado->fallo, nullptr));
          leido = adelantado->leido;
        } else {
          leido = presentacion.clsProcesadorFicheros->booLeerRegistroDeNuevo(p_strRegistro, partido, tipo);
        }
      }))
    leido = false;
  // The rules of the record and its sums read its perceptor's values many times over: each is
  // converted once while they run (the values change only through the store until the record is
  // done).
  std::optional<outside::clsGestorObjetos::Memo> memo;
  const clsValidaciones193::AlmacenDelRegistro almacen(reglas);
  if (!leido) {
    correcto = false;
  } else if (tipo == "2" || tipo == "9") {
    if (presentacion.clsGestorObjetos)
      memo.emplace(*presentacion.clsGestorObjetos, partido, kPerceptor, ValoresDelPartido(partido));
    // The mandatory data and the identifiers first; the other rules only when they passed.
    bool previo = true;
    plat::TrapInto(titulo, previo, [&] {
      return reglas.booValidarDatosObligatorios(*presentacion.clsGestorObjetos,
                                                ValoresPerceptor(presentacion.clsGestorObjetos, partido), p_colErrores,
                                                kPerceptor, objDeclaracion->ReferenciaPerceptores(), tipo);
    });
    plat::TrapInto(titulo, previo, [&] { return booValidarNIFPerceptor(partido, p_colErrores, tipo); });
    if (!previo) {
      correcto = false;
    } else if (tipo == "2") {
      plat::TrapInto(titulo, correcto, [&] { return booValidarCamposPerceptor(partido, p_colErrores); });
    } else if (!plat::Trap(titulo, [&] {
                 outside::clsGestorObjetos& gestor = *presentacion.clsGestorObjetos;
                 const plat::ValoresObjeto& valores = ValoresPerceptor(&gestor, partido);
                 plat::Currency gastos;
                 gestor.booObtenerPropiedad(p::kGastos, gastos, valores);
                 gastos = gastos / 100;
                 std::string nif;
                 gestor.booObtenerPropiedad(p::kNifPer.nueve(), nif, valores);
                 bool representante = false;
                 if (plat::IsBlank(nif)) {
                   gestor.booObtenerPropiedad(p::kNifRep.nueve(), nif, valores);
                   representante = true;
                 }
                 // The amount counts whatever the expenses rule finds.
                 const bool valido = reglas.booValidarGastos(gastos, p_colErrores, nif, representante);
                 curImporteGastos += gastos;
                 if (!valido) correcto = false;
               })) {
      correcto = false;
    }
  }
  plat::Trap(titulo, [&] { lngTotalPerceptores = plat::AddI32(lngTotalPerceptores, 1); });
  if (tipo == "2" && !booAcumularDatosPerceptor(partido)) correcto = false;
  return correcto;
}

bool clsGrupoPerceptor::booValidarNIFPerceptor(plat::ColeccionObjetos& p_colPartido,
                                               outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo) {
  bool correcto = true;
  clsPresentacion& presentacion = *objDeclaracion->objPresentacion;
  clsValidaciones193& reglas = *presentacion.objValidaciones;
  auto paso = [&](auto&& regla) {
    if (!plat::Trap("", [&] {
          if (!regla()) correcto = false;
        }))
      correcto = false;
  };
  // The language only names the entries: read when the first one is recorded.
  std::optional<std::string> idioma;
  paso([&] {
    return reglas.booValidarModeloEjercicio(static_cast<int16_t>(objDeclaracion->intEjercicio()), p_colPartido,
                                            p_colErrores, kPerceptor, p_strTipo);
  });
  auto entrada = [&](const char* codigo) {
    if (!idioma) idioma = presentacion.clsGestorParametros->strParametro("IDIOMA");
    presentacion.clsGestorErrores->booAgregarError(
        objDeclaracion->intNumeroDeclaracion, codigo, "GRV",
        plat::Trim(presentacion.clsGestorMensajes->strMensaje(codigo, "GRV", *idioma)), objDeclaracion->ReferenciaPerceptores(),
        p_colErrores);
  };
  outside::clsGestorObjetos& gestor = *presentacion.clsGestorObjetos;
  // The identifiers trimmed, as the store makes them (a read that failed leaves "").
  std::string retenedorPorClave, perceptorPorClave;
  std::string_view retenedor;
  // A split without the perceptor's values fails each of these steps (the collection raises).
  paso([&] {
    retenedor = Recortado(gestor, p::kNifRet, p_strTipo, ValoresPerceptor(&gestor, p_colPartido), retenedorPorClave);
    // The record's field is fixed-width; the declarant's identifier is held trimmed.
    if (!plat::SameText(retenedor, plat::TrimView(objDeclaracion->NIFDeclarantePerceptores()))) {
      entrada("814");
      return false;
    }
    return true;
  });
  paso([&] {
    const plat::ValoresObjeto& valores = ValoresPerceptor(&gestor, p_colPartido);
    std::string_view perceptor = Recortado(gestor, p::kNifPer, p_strTipo, valores, perceptorPorClave);
    if (perceptor.empty()) perceptor = Recortado(gestor, p::kNifRep, p_strTipo, valores, perceptorPorClave);
    if (plat::SameText(perceptor, retenedor)) {
      entrada("995");
      return false;
    }
    return true;
  });
  paso([&] { return reglas.booValidarDatosPerceptor(p_colPartido, p_colErrores, p_strTipo); });
  return correcto;
}

bool clsGrupoPerceptor::booValidarCamposPerceptor(plat::ColeccionObjetos& p_colPartido,
                                                  outside::ColeccionErrores& p_colErrores) {
  bool correcto = true;
  clsValidaciones193& reglas = *objDeclaracion->objPresentacion->objValidaciones;
  // Each rule under its own trap, in this order, called directly.
  auto paso = [&](auto&& regla) {
    if (!plat::Trap("", [&] {
          if (!regla(p_colPartido, p_colErrores)) correcto = false;
        }))
      correcto = false;
  };
  paso([&](auto&... a) { return reglas.booValidarMediador(a...); });
  paso([&](auto&... a) { return reglas.booValidarCodProv(a...); });
  paso([&](auto&... a) { return reglas.booValidarClaveCodigo(a...); });
  paso([&](auto&... a) { return reglas.booValidarCodigoEmisor(a...); });
  paso([&](auto&... a) { return reglas.booValidarClavePercepcion(a...); });
  paso([&](auto&... a) { return reglas.booValidarNaturaleza(a...); });
  paso([&](auto&... a) { return reglas.booValidarPago(a...); });
  paso([&](auto&... a) { return reglas.booValidarTipoCodigo(a...); });
  paso([&](auto&... a) { return reglas.booValidarCodCtaValores(a...); });
  paso([&](auto&... a) { return reglas.booValidarPendiente(a...); });
  paso([&](auto&... a) { return reglas.booValidarEjDevengo(a...); });
  paso([&](auto&... a) { return reglas.booValidarTipoPer(a...); });
  paso([&](auto&... a) { return reglas.booValidarImportes(a...); });
  if (!plat::Trap("", [&] {
        if (!reglas.booValidarNaturaleza_Dec(p_colPartido, p_colErrores, kPerceptor)) correcto = false;
      }))
    correcto = false;
  return correcto;
}

bool clsGrupoPerceptor::booAcumularDatosPerceptor(plat::ColeccionObjetos& p_colPartido) {
  return plat::Trap("Acumular Datos del Perceptor", [&] {
    outside::clsGestorObjetos& gestor = *objDeclaracion->objPresentacion->clsGestorObjetos;
    const plat::ValoresObjeto& valores = ValoresPerceptor(&gestor, p_colPartido);
    plat::Currency base, retencion, anteriores;
    int32_t pago = 0;
    // The amounts as the rules stored them back, without the store's read where it cannot fail.
    // (The store's read apart, out of line: the quick read stays small where it is inlined.)
    auto leido = [&](const outside::Propiedad& propiedad, plat::Currency& variable) __attribute__((noinline)) {
      gestor.booObtenerPropiedad(propiedad, variable, valores);
    };
    auto importe = [&](const outside::Propiedad& propiedad, plat::Currency& variable) __attribute__((always_inline)) {
      if (const std::optional<plat::Currency> c = gestor.ImporteSinFallo(propiedad, valores)) variable = *c;
      else leido(propiedad, variable);
    };
    importe(p::kBaseRetIC, base);
    importe(p::kRetIC, retencion);
    importe(p::kIngEjAnt, anteriores);
    // The texts and the payment code as the rules read them, without the store's read where it
    // cannot fail.
    using F = outside::clsGestorObjetos::Forma;
    auto texto = [&](const outside::Propiedad& propiedad, F forma) -> const std::string& {
      if (const std::string* t = gestor.TextoSinFallo(propiedad, valores, forma)) return *t;
      return gestor.Texto(propiedad, valores, forma);
    };
    const std::string& clave = texto(p::kClavePer, F::kCapitales);
    if (const std::optional<int32_t> n = gestor.EnteroSinFallo(p::kPago, valores)) pago = *n;
    else gestor.booObtenerPropiedad(p::kPago, pago, valores);
    const std::string& declarante = texto(p::kNDeclarante, F::kMayusculas);
    curBaseRIC += base;
    curRETIC += retencion;
    curIngEjAnt += anteriores;
    const plat::Currency cero;
    bool ingresado = false, periodificado = false;
    if (clave == "A") {
      ingresado = anteriores == cero && declarante.empty() && pago == 1;
    } else if (clave == "B") {
      if (declarante.empty() && pago == 1) (anteriores != cero ? periodificado : ingresado) = true;
    } else if (clave == "C") {
      ingresado = declarante.empty();
    }
    if (ingresado) curRETIC_Ing += retencion;
    if (periodificado && retencion - anteriores > cero) curRETIC_Ing_Periodificacion += retencion - anteriores;
  });
}
