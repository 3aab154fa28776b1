#include "cls_main.h"

#include "driver/principal.h"
#include "driver/caminos.h"
#include "driver/duplicado_aparte.h"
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

clsMain::clsMain(std::string linea_comandos, plat::Context& contexto, FabricaSalidas salidas)
    : contexto_(contexto),
      linea_comandos_(std::move(linea_comandos)),
      carpeta_programa_(contexto_.program_folder()),
      fabrica_salidas_(std::move(salidas)) {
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
        // The parameter file's copy and the data file's are made while the data file is read: the
        // first one's flush to the disk can wait milliseconds for the file system's journal, the
        // second is a good share of the run for a large file, and nothing of the run waits for
        // either (no file of the run may name them: that is refused at start-up).
        DuplicadoAparte copia({{gestor_parametros_->strFicheroParametros(), plat::JoinPath(carpeta_programa_, "KVRPAR.TXT")},
                               {gestor_parametros_->strParametro("F_DATOS"), plat::JoinPath(carpeta_programa_, "KVRDAT.TXT")}},
                              plat::CurrentFileSystem());
        lectura = booLeerFicheroDatos(p_GestorProgreso);
      }))
    ok = false;
  if (!plat::Quietly([&] {
        // Begun once the error file was written; made here when it was not.
        if (copia_errores_)
          copia_errores_.reset();
        else
          booDuplicarFichero(gestor_parametros_->strParametro("F_ERRORES"), plat::JoinPath(carpeta_programa_, "KVRERR.TXT"));
      }))
    ok = false;
  return ok && lectura;
}

void clsMain::EmpezarCopiaErrores() {
  plat::Quietly([&] {
    copia_errores_ = std::make_unique<DuplicadoAparte>(
        DuplicadoAparte::Copias{{gestor_parametros_->strParametro("F_ERRORES"), plat::JoinPath(carpeta_programa_, "KVRERR.TXT")}},
        plat::CurrentFileSystem());
  });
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
