// The Internet route: the blocks of the submission file, the file itself, the coded error of a
// refused file, and the Internet sheet that describes the file.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/funciones_basicas.h"
#include "ruta_internet.h"
#include "driver/presentador.h"
#include "driver/caminos.h"
#include "driver/valores_objeto.h"
#include "driver/version.h"
#include "outside/gestor_errores.h"
#include "outside/gestor_mensajes.h"
#include "outside/gestor_objetos.h"
#include "outside/gestor_parametros.h"
#include "outside/procesador_impresion.h"
#include "platform/checked.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/value.h"
#include "comun_salidas.h"
#include "impresion_formulario.h"
#include "valores_titular.h"
#include "progress/gestor_progreso.h"
#include "xmlgen/gestor_xml.h"

namespace {

// Generates the submission file and then prints a sheet that describes it. booObtenerInternet runs
// the stages in order and stops at the first that fails; they share the INTERNET object held in
// colInternet, from which the sheet is filled. The file must exist before the sheet is made,
// because its date and size are read from disk. A refused file becomes a coded entry in the
// caller's error collection, while a cancelled generation gives False with no entry.
constexpr const char* kInternet = "INTERNET";
constexpr const char* kReferenciaFichero = "----------";

// The file's last-modified date as DD/MM/YYYY (local time).
std::string strFechaFichero(const std::string& ruta) {
  // A missing or unreadable path raises here, so the caller's r call records it and the date stays
  // unassigned.
  struct stat datos {};
  if (::stat(ruta.c_str(), &datos) != 0)
    plat::Raise(plat::kErrFileNotFound, "File not found: " + ruta + " (" + plat::SystemErrorText(errno) + ")");
  std::tm fecha{};
  const std::time_t momento = datos.st_mtime;
  if (!::localtime_r(&momento, &fecha)) plat::Raise(plat::kErrInvalidCall, "The date of " + ruta + " cannot be read");
  char texto[48];
  // tm_mon counts from 0 and tm_year from 1900: day 5, month 0, year 124 gives 05/01/2024. The
  // buffer has room for three ints of any value.
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", fecha.tm_mday, fecha.tm_mon + 1, fecha.tm_year + 1900);
  return texto;
}

}  // namespace

namespace salidas {

// colInternet is cleared on entry, so nothing of an earlier run remains, and again at the end even
// when a stage failed. A clear that raises also makes the result False.
bool RutaInternet::booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                         outside::clsProcesadorImpresion& p_Impresion,
                                         outside::ColeccionErrores& p_colErrores) {
  salidas::Resultado r("Obtener Internet");
  r([&] { colInternet.Clear(); });
  r.Anotar(FuncionesEspecialesObjetos::booAgregarObjeto(*presentacion_.clsGestorObjetos, kInternet, colInternet));
  if (r.booCorrecto()) r.Anotar(booDatosInternet(p_GestorProgreso));
  if (r.booCorrecto()) r.Anotar(booGenerarFicheroInternet(p_colErrores));
  if (r.booCorrecto()) r.Anotar(booImprimirHojaInternet(p_Impresion, p_GestorProgreso));
  r([&] { colInternet.Clear(); });
  return r.booCorrecto();
}

// The general data come from the first declaration's withholder and stand for the whole file,
// however many declarations it has. They are read before the generator is called, so an empty
// collection ends the method with no file made.
bool RutaInternet::booGenerarFicheroInternet(outside::ColeccionErrores& p_colErrores) {
  salidas::Resultado r("Generar Fichero Internet");
  auto& objetos = *presentacion_.clsGestorObjetos;
  const auto declaraciones = static_cast<int64_t>(presentacion_.colDeclaraciones.size());
  plat::ValoresCasillas generales;
  r([&] {
    if (presentacion_.colDeclaraciones.empty()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
    const plat::ValoresObjeto& retenedor = presentacion_.colDeclaraciones.front()->objDeclarante->Valores().Item("RETENEDOR");
    std::string origen;
    int32_t modelo = 0, ejercicio = 0;
    objetos.booObtenerPropiedad("RETENEDOR", "ORIGEN_FIC", origen, retenedor);
    objetos.booObtenerPropiedad("RETENEDOR", "MODELO_1", modelo, retenedor);
    objetos.booObtenerPropiedad("RETENEDOR", "EJERCICIO_1", ejercicio, retenedor);
    generales.Add(plat::Value(origen), "K_122");
    generales.Add(plat::Value(modelo), "K_101");
    generales.Add(plat::Value(ejercicio), "K_102");
  });
  // Without its general data the file is not made.
  if (!r.booCorrecto()) return false;
  std::string ruta;
  // Trimmed here, and the sheet trims the same parameter before reading the date and size, so both
  // use one path.
  r([&] { ruta = plat::Trim(presentacion_.clsGestorParametros->strParametro("F_INTERNET")); });
  bool generado = false;
  // A cancelled run stops the generation; that is no refused file and has no error entry.
  bool cancelado = false;
  r([&] {
    presentacion_.clsGestorXML->Cancelacion([&] {
      // Once a cancel is seen it stays set and the progress object is not asked again, so later
      // calls give the same answer.
      cancelado = cancelado || (presentacion_.clsGestorProgreso && pirolan::booCanceladoAqui(*presentacion_.clsGestorProgreso));
      return cancelado;
    });
  });
  r([&] { generado = presentacion_.clsGestorXML->booGenerarFichero(ruta, generales, false); });
  // The callback holds a reference to the local cancelado, so it must be removed before this
  // method returns. It has its own r call so that it also runs when the generation raised.
  r([&] { presentacion_.clsGestorXML->Cancelacion(nullptr); });
  // Tested before generado, because a cancelled generation may also report False and would
  // otherwise be entered as a refused file.
  if (cancelado) return false;
  if (!generado) {
    r.Anotar(false);
    r([&] {
      const std::string codigo_generador = presentacion_.clsGestorXML->strCodigoError();
      // E1 becomes 105, E2 becomes 106, and anything else, an empty code included, becomes 107. A
      // generator that raised comes through here too, since generado is then still false.
      const char* codigo = codigo_generador == "E1" ? "105" : codigo_generador == "E2" ? "106" : "107";
      const std::string texto =
          presentacion_.clsGestorMensajes->strMensaje(codigo, "GRV", presentacion_.clsGestorParametros->strParametro("IDIOMA"));
      presentacion_.clsGestorErrores->booAgregarError(declaraciones, codigo, "GRV", texto, kReferenciaFichero, p_colErrores);
    });
  }
  return r.booCorrecto();
}

// Needs the INTERNET object that booObtenerInternet added, and returns False without it. After
// that, a field that fails is recorded but does not stop the others or the print, so a sheet can
// be printed while the result is False.
bool RutaInternet::booImprimirHojaInternet(outside::clsProcesadorImpresion& p_clsProcesadorImpresion,
                                              pirolan::_clsGestorProgreso& p_clsGestorProgreso) {
  salidas::Resultado r("Imprimir Hoja Internet");
  auto& objetos = *presentacion_.clsGestorObjetos;
  plat::ValoresObjeto* internet = nullptr;
  r([&] { internet = &colInternet.Item(kInternet); });
  if (!internet) return false;
  auto asignar = [&](const char* propiedad, const plat::Value& valor) {
    objetos.booAsignarPropiedad(kInternet, propiedad, valor, *internet);
  };

  r([&] { asignar("XML_TOTAL_DEC", plat::Value(plat::CheckedNarrow<int32_t>(static_cast<int64_t>(presentacion_.colDeclaraciones.size())))); });
  r([&] {
    int32_t perceptores = 0;
    // With several declarations the total is the presenter's TOT_PERCEPTORES; with exactly one it
    // is that declaration's own TOT_PER.
    if (presentacion_.colDeclaraciones.size() > 1) {
      objetos.booObtenerPropiedad("PRESENTADOR", "TOT_PERCEPTORES", perceptores,
                                  presentacion_.objPresentador->colValores.Item("PRESENTADOR"));
    } else {
      if (presentacion_.colDeclaraciones.empty()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
      objetos.booObtenerPropiedad("DEC_193", "TOT_PER", perceptores,
                                  presentacion_.colDeclaraciones.front()->objDeclarante->Valores().Item("DEC_193"));
    }
    asignar("XML_TOTAL_PERC", plat::Value(perceptores));
  });
  std::string nombre;
  r([&] {
    nombre = presentacion_.clsGestorParametros->strParametro("F_INTERNET");
    asignar("XML_FIC_NOM", plat::Value(nombre));
  });
  r([&] {
    // The width is asked of the property itself, so the shortened path follows the field's defined
    // length. XML_FIC_NOM keeps the parameter as given.
    const int32_t ancho = objetos.lngLongitudPropiedad(kInternet, "XML_NOM_FIC_AJUSTADO");
    asignar("XML_NOM_FIC_AJUSTADO", plat::Value(strAbreviarRuta(nombre, ancho)));
  });
  // The date and size are those of the file the generator wrote: at the trimmed path.
  const std::string fichero = plat::Trim(nombre);
  r([&] { asignar("XML_FIC_FECHA", plat::Value(strFechaFichero(fichero))); });
  r([&] { asignar("XML_FIC_TAM", plat::Value(plat::FormatThousands(plat::FileSize(fichero)))); });
  r([&] { asignar("VERSION", plat::Value(strVersionImpreso(*presentacion_.clsGestorParametros, valdrun::kVersionFormulario))); });
  // The sheet names the obligated person (the presenter of a collective filing, else the one
  // withholder) and shows that person's address, not the address of the last block handed over.
  r([&] {
    if (presentacion_.colDeclaraciones.size() > 1) {
      salidas::AsignarDomicilioInternet(presentacion_, "PRESENTADOR", presentacion_.objPresentador->colValores.Item("PRESENTADOR"), *internet);
    } else {
      if (presentacion_.colDeclaraciones.empty()) plat::Raise(plat::kErrSubscript, "Subscript out of range");
      salidas::AsignarDomicilioInternet(presentacion_, "RETENEDOR",
                                        presentacion_.colDeclaraciones.front()->objDeclarante->Valores().Item("RETENEDOR"), *internet);
    }
  });

  plat::ValoresCasillas casillas;
  r([&] { objetos.booVolcarValores(*internet, kInternet, casillas, false); });
  bool cancelado = false;
  // A cancel found here skips the sheet but is not recorded as a failure, so the method can still
  // return True. If the question itself raises, cancelado stays false and the sheet is printed,
  // with False as the result.
  r([&] { cancelado = p_clsGestorProgreso.booCancelado(); });
  if (!cancelado) {
    r.Anotar(booImprimirFormulario(presentacion_, p_clsProcesadorImpresion, casillas, "19305", "Modelo 193 - Hoja Internet"));
    // Called whether or not the form was printed.
    r([&] { p_clsProcesadorImpresion.FinalizarDocumento(); });
  }
  return r.booCorrecto();
}

}  // namespace salidas
