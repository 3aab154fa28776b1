#include "driver/cls_main.h"

#include <cstdio>

#include "driver/ficheros_run.h"
#include "driver/principal.h"
#include "driver/caminos.h"
#include "driver/version.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

int EstadoSalida(FinRun fin) {
  switch (fin) {
    case FinRun::SinGraves: return 0;
    case FinRun::ConGraves: return 1;
    case FinRun::Cancelada: return 1;
    case FinRun::SinIniciar: return 2;
    case FinRun::SinFicheroErrores: return 2;
  }
  return 2;
}

clsMain::clsMain(std::string linea_comandos)
    : linea_comandos_(std::move(linea_comandos)), carpeta_programa_(plat::ProgramFolder()) {
  gestor_parametros_ = std::make_unique<outside::clsGestorParametros>();
  procesador_ficheros_ = std::make_unique<outside::clsProcesadorFicheros>();
  procesador_impresion_ = std::make_unique<outside::clsProcesadorImpresion>();
  if (valdrun::kVersionRevision > 0)
    procesador_impresion_->strFondo(strComponerRuta(carpeta_programa_, "_WMF/ZV193BOR.BMP"));
  interfaz_almacenamiento_ = std::make_unique<outside::clsInterfazAlmacenamiento>();
  gestor_objetos_ = std::make_unique<outside::clsGestorObjetos>();
  gestor_errores_ = std::make_unique<outside::clsGestorErrores>();
  procesador_pdf_ = std::make_unique<outside::clsProcesadorFicheros>();
  gestor_xml_ = quimbal::CrearGestorXML();
  gestor_mensajes_ = std::make_unique<outside::clsGestorMensajes>();
  provincias_ = std::make_unique<clsLstDescrip>();
  referencia_ = std::make_unique<clsReferencia>();
}

clsMain::~clsMain() = default;

std::string clsMain::RutaPRN(const std::string& nombre) const {
  return plat::JoinPath(plat::JoinPath(carpeta_programa_, "_PRN"), nombre);
}

bool clsMain::booRealizarDeclaraciones(pirolan::_clsGestorProgreso& p_GestorProgreso) {
  fin_ = FinRun::SinIniciar;
  if (!booInicializarAplicacion()) return false;
  bool ok = true;
  bool lectura = false;
  if (!plat::Quietly([&] {
        booDuplicarFichero(gestor_parametros_->strFicheroParametros(), plat::JoinPath(carpeta_programa_, "KVRPAR.TXT"));
        booDuplicarFichero(gestor_parametros_->strParametro("F_DATOS"), plat::JoinPath(carpeta_programa_, "KVRDAT.TXT"));
        lectura = booLeerFicheroDatos(p_GestorProgreso);
      }))
    ok = false;
  if (!plat::Quietly([&] {
        booDuplicarFichero(gestor_parametros_->strParametro("F_ERRORES"), plat::JoinPath(carpeta_programa_, "KVRERR.TXT"));
      }))
    ok = false;
  return ok && lectura;
}

// The messages manager is loaded at the last start-up step; a text wanted before that is read from
// the same file, in the run's language ("" when it cannot be read).
std::string clsMain::MensajeAntesDeCargar(const std::string& codigo) const {
  outside::clsGestorMensajes mensajes;
  mensajes.strFicheroMensajes(RutaPRN("MENSAJES.TXT"));
  std::string texto;
  plat::Quietly([&] {
    if (mensajes.booCargarMensajes())
      texto = plat::Trim(mensajes.strMensaje(codigo, "MEN", gestor_parametros_->strParametro("IDIOMA")));
  });
  return texto;
}

bool clsMain::booReservarCarpetaPrograma(std::string& motivo) {
  bool avisado = false, cancelado = false;
  auto esperando = [&] {
    if (!avisado) {
      avisado = true;
      plat::ShowMessage(MensajeAntesDeCargar("309") + ": " + carpeta_programa_, "Inicializando Aplicaci\xF3n",
                        plat::BoxIcon::Information);
    }
    cancelado = plat::Port().TakeCancelSignal() != plat::CancelSignal::None;
    return !cancelado;
  };
  const auto espera = plat::RunLockWait();
  switch (reserva_programa_.Take(carpeta_programa_, esperando, espera)) {
    case plat::RunLock::Result::Ok:
      return true;
    case plat::RunLock::Result::Busy:
      motivo = "the program folder " + carpeta_programa_ + " is in use by another run (waited " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(espera).count()) + " s)";
      return false;
    case plat::RunLock::Result::Stopped:
      motivo = "cancelled while waiting for the program folder " + carpeta_programa_ + ", in use by another run";
      return false;
    case plat::RunLock::Result::Failed:
      break;
  }
  // A folder that cannot hold the lock file (not writable, no locks on its file system) is used as it
  // always was: a folder this run cannot write takes none of its copies either.
  return true;
}

namespace {

// One start-up step: its label, and the reason when it failed, for the line on standard error.
struct Paso {
  int numero;
  const char* etiqueta;
};

constexpr Paso kPasos[] = {
    {1, "Inicializando variables ..."},
    {2, "Cargando fichero de configuraci\xF3n ..."},
    {3, "Cargando fichero de par\xE1metros ..."},
    {4, "Validando Fichero de par\xE1metros ..."},
    {5, "Obteniendo nombre del fichero de datos ..."},
    {6, "Configurando el interfaz de almacenamiento ..."},
    {7, "Cargando el gestor de Objetos ..."},
    {8, "Cargando el gestor de Ficheros ..."},
    {9, "Cargando el procesador del PDF ..."},
    {10, "Cargando el gestor XML ..."},
    {11, "Cargando el gestor de Errores ..."},
    {12, "Cargando definici\xF3n de impresos ..."},
    {13, "Cargando gestor de mensajes ..."},
};

void InformarFallo(const Paso& paso, const std::string& motivo) {
  std::fprintf(stderr, "valdrun: start-up failed at step %d (%s): %s\n", paso.numero,
               plat::ToUtf8(paso.etiqueta).c_str(), plat::ToUtf8(motivo).c_str());
}

}  // namespace

bool clsMain::booInicializarAplicacion() {
  std::string ruta_configuracion, ruta_ent, ruta_log, ruta_pdf, ruta_provincias, fichero_datos;
  // Each step gives true when it succeeded; a false result with a reason fails start-up.
  auto pasos = [&](int n, std::string& motivo) -> bool {
    switch (n) {
      case 1:
        ruta_configuracion = RutaPRN("PAR_ENTRADA.TXT");
        ruta_ent = RutaPRN("F_ENT.TXT");
        ruta_log = RutaPRN("F_LOG.TXT");
        ruta_pdf = RutaPRN("F_PDF.TXT");
        ruta_provincias = RutaPRN("PROVINCIAS.TXT");
        return true;
      case 2:
        motivo = "the parameter configuration " + ruta_configuracion + " could not be loaded";
        return gestor_parametros_->booCargarConfiguracion(ruta_configuracion);
      case 3: {
        bool correctos = false;
        motivo = "the parameter file " + linea_comandos_ + " could not be loaded";
        return gestor_parametros_->booCargarParametros(linea_comandos_, correctos) && correctos;
      }
      case 4: {
        std::string mensaje;
        if (gestor_parametros_->booValidarParametros(mensaje) &&
            booComprobarFicherosRun(*gestor_parametros_, carpeta_programa_, mensaje))
          return true;
        plat::ShowMessage(mensaje, "Fichero INI", plat::BoxIcon::Exclamation);
        motivo = mensaje;
        return false;
      }
      case 5:
        fichero_datos = gestor_parametros_->strParametro("F_DATOS");
        return true;
      case 6:
        interfaz_almacenamiento_->strFicheroObjetos(RutaPRN("OBJ_OBJ.TXT"));
        interfaz_almacenamiento_->strFicheroPropiedades(RutaPRN("OBJ_PRO.TXT"));
        return true;
      case 7:
        motivo = "the object definitions could not be loaded";
        return gestor_objetos_->booCargarDefiniciones(*interfaz_almacenamiento_);
      case 8:
        motivo = "the record layouts " + ruta_ent + " could not be loaded";
        return procesador_ficheros_->booCargarFormatoRegistros(ruta_ent);
      case 9:
        motivo = "the PDF-data layouts " + ruta_pdf + " could not be loaded";
        return procesador_pdf_->booCargarFormatoRegistros(ruta_pdf);
      case 10:
        gestor_xml_->strKVRNET(plat::JoinPath(carpeta_programa_, "KVRNET.TXT"));
        gestor_xml_->lngMaxDeclaraciones(26);
        gestor_xml_->lngMaxTamano(5000000);
        motivo = "the XML element format could not be loaded";
        return gestor_xml_->booCargarFormato(RutaPRN("F_XML.TXT"));
      case 11: {
        // Before the error file of an earlier run is deleted: that run may still be at work.
        if (!booReservarCarpetaPrograma(motivo)) return false;
        const std::string errores = gestor_parametros_->strParametro("F_ERRORES");
        gestor_errores_->strFicheroErrores(errores);
        // The error file's folder must take it before the run writes anything: its temporary file
        // is made there now and becomes the error file at the end.
        gestor_errores_->PrepararFicheroErrores();
        // Only a regular file of that name is deleted; anything else is left alone.
        if (plat::IsRegularFile(errores)) plat::DeleteRegularFile(errores);
        motivo = "the error-file layout " + ruta_log + " could not be loaded";
        return gestor_errores_->booCargarFormatoErrores(ruta_log);
      }
      case 12:
        motivo = "the form definitions could not be loaded";
        if (!procesador_impresion_->booCargarImpresos(RutaPRN("DEF_IMP.TXT"))) return false;
        procesador_impresion_->strImpresora(RutaImpresora(gestor_parametros_->strParametro("IMPRESORA"),
                                                          gestor_parametros_->strFicheroParametros()));
        procesador_impresion_->strDirectorioImagenes(plat::JoinPath(carpeta_programa_, "_WMF"));
        procesador_impresion_->booIniciarDocumento();
        return true;
      case 13:
        gestor_mensajes_->strFicheroMensajes(RutaPRN("MENSAJES.TXT"));
        motivo = "the messages could not be loaded";
        if (!gestor_mensajes_->booCargarMensajes()) return false;
        provincias_->intNumeroCampos = 2;
        provincias_->intPosicionClave = 1;
        provincias_->intPosicionDescripcion = 2;
        provincias_->strSeparador = "|";
        motivo = "the provinces list " + ruta_provincias + " could not be loaded";
        return provincias_->booCargar_FicDescripciones(ruta_provincias);
    }
    return false;
  };

  for (const Paso& paso : kPasos) {
    std::string motivo;
    bool correcto = false;
    try {
      correcto = pasos(paso.numero, motivo);
    } catch (const std::exception& e) {
      plat::ShowMessage(std::string(paso.etiqueta) + "\r\n" + e.what(), "Inicializando Aplicaci\xF3n",
                        plat::BoxIcon::Information);
      motivo = e.what();
      correcto = false;
    }
    if (!correcto) {
      InformarFallo(paso, motivo);
      return false;
    }
  }
  return true;
}
