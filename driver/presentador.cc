/*
 * Takes in the presenter's records one at a time, splits each into fields, moves them into the
 * presenter's values and runs the rules on them. Records and values are kept in the presenter,
 * while the managers, the rules and the declarations come from the presentation passed to each
 * call. The final check reads a total from those values, so it belongs after the loading.
 */
#include "driver/presentador.h"

#include "driver/presentacion.h"
#include "driver/principal.h"
#include "driver/valores_objeto.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_ficheros.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "rules/validaciones193.h"

namespace {
constexpr const char* kPresentador = "PRESENTADOR";
}

bool clsPresentador::booCargarRegistro(clsPresentacion& p_Presentacion, const std::string& p_strRegistro,
                                       outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo,
                                       bool& p_booDatosObligatoriosOK) {
  const std::string titulo = "Cargar Registro";
  bool correcto = true;
  std::string idioma;
  if (!plat::Trap(titulo, [&] { idioma = p_Presentacion.clsGestorParametros->strParametro("IDIOMA"); }))
    correcto = false;

  // Record order: "0" first, then "6", each once, and both before the first declaration.
  const int32_t esperadas = p_strTipo == "0" ? 0 : 1;
  // A second "0" finds one record stored where none is expected and is refused with 805; a "6"
  // that comes first finds none where one is expected.
  if (colRegistros.Count() != esperadas || !p_Presentacion.colDeclaraciones.empty()) {
    RechazarRegistro(p_Presentacion, titulo, "805", idioma, p_colErrores);
    return false;
  }
  // Stored before it is split, so a record that then fails to split still counts in the order
  // check of the next one.
  colRegistros.Add(p_strRegistro);

  plat::ColeccionObjetos partido;
  if (!booPartirRegistro(p_Presentacion, titulo, p_strRegistro, partido)) return false;
  if (!FuncionesEspecialesObjetos::booMaoMem(*p_Presentacion.clsGestorObjetos, partido, colValores, kPresentador))
    return false;

  clsValidaciones193& reglas = *p_Presentacion.objValidaciones;
  // The rules' own entries for a presenter record belong to the presentation as a whole.
  plat::Trap(titulo, [&] { reglas.EstablecerDeclaracion(0, p_Presentacion.strReferencia()); });
  // The answer on mandatory data goes to its own out parameter, not to the return value; the early
  // returns above leave it as the caller set it.
  plat::TrapInto(titulo, p_booDatosObligatoriosOK, [&] {
    return reglas.booValidarDatosObligatorios(*p_Presentacion.clsGestorObjetos, colValores.Item(kPresentador),
                                              p_colErrores, kPresentador, p_Presentacion.strReferencia(), p_strTipo);
  });
  plat::TrapInto(titulo, correcto, [&] {
    return reglas.booValidarModeloEjercicio(static_cast<int16_t>(p_Presentacion.intEjercicio()), colValores,
                                            p_colErrores, kPresentador, p_strTipo);
  });
  if (p_strTipo == "6")
    plat::TrapInto(titulo, correcto, [&] { return reglas.booValidarDatosPresentador(colValores, p_colErrores); });
  return correcto;
}

bool clsPresentador::booValidar(clsPresentacion& p_Presentacion, outside::ColeccionErrores& p_colErrores,
                                bool& p_booErrorGrave) {
  // True only means that the check ran without a failure: too low a total is told through
  // p_booErrorGrave, which is raised here but never lowered.
  return plat::Trap("Validar Presentador", [&] {
    const std::string idioma = p_Presentacion.clsGestorParametros->strParametro("IDIOMA");
    int32_t retenedores = 0;
    p_Presentacion.clsGestorObjetos->booObtenerPropiedad(kPresentador, "TOT_RETENEDORES", retenedores,
                                                         colValores.Item(kPresentador));
    // A total of 1 adds the grave error 847, and 2 passes.
    if (retenedores < 2) {
      p_booErrorGrave = true;
      p_Presentacion.clsGestorErrores->booAgregarError(
          0, "847", "GRV", plat::Trim(p_Presentacion.clsGestorMensajes->strMensaje("847", "GRV", idioma)),
          p_Presentacion.strReferencia(), p_colErrores);
    }
  });
}
