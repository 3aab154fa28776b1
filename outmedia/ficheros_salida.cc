#include "outmedia/ficheros_salida.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "corte_volumenes.h"
#include "medios_extraibles.h"
#include "volumenes_anticipados.h"
#include "platform/checked.h"
#include "platform/currency.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/no_linux_meaning.h"
#include "platform/run_lock.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "platform/user_port.h"

namespace delvasto {
namespace {

// Titles and fixed texts (Windows-1252).
constexpr const char* kTituloCargar = "Cargar Par\xE1metros";
constexpr const char* kTituloGenerar = "Generar Ficheros";
constexpr const char* kTituloNuevoDisco = "Nuevo Disco";
constexpr const char* kTituloAtencion = "Atenci\xF3n...";
constexpr const char* kEtiquetaDiscos = "1.44 MB Diskette 1/";
constexpr const char* kNuevoDiscoEspanol = "Inserte un disco en la unidad ";
constexpr const char* kNuevoDiscoOtro = "@";

// Message codes of the messages manager (kind "MEN").
constexpr const char* kMsgPaso = "300";           // prefix of the progress text
constexpr const char* kMsgTituloDialogo = "301";  // title of the destination dialog
constexpr const char* kMsgAceptar = "302";        // its two answers
constexpr const char* kMsgCancelar = "303";
constexpr const char* kMsgEntrada = "312";        // its entry line on a terminal
constexpr const char* kMsgDiscoLleno = "305";
constexpr const char* kMsgNoPreparado = "306";
constexpr const char* kMsgRutaNoEncontrada = "307";
constexpr const char* kMsgAnterioresBorrados = "308";  // old volumes removed from the destination
constexpr const char* kMsgUnidadEnEspera = "310";      // another run writes there: waiting
constexpr const char* kMsgUnidadOcupada = "311";       // another run held it for the whole wait

// The base name of the volumes must name a file inside the destination, nothing else.
void ComprobarBase(const std::string& base) {
  if (base.empty() || base == "." || base == ".." || base.find_first_of("/\\") != std::string::npos)
    plat::Raise(plat::kErrInvalidCall, "Not a plain file name for the volumes: '" + base + "'");
}

// The message of a failed write step: a full medium, a medium that is not ready and a missing
// folder have messages of their own; any other system error is described as the system does.
std::string CodigoError(int err) {
  switch (err) {
    case ENOSPC: case EDQUOT: return kMsgDiscoLleno;
    case EIO: case ENXIO: case ENODEV: case ENOMEDIUM: return kMsgNoPreparado;
    case ENOENT: case ENOTDIR: return kMsgRutaNoEncontrada;
    default: return "";
  }
}

}  // namespace

clsFicherosSalida::clsFicherosSalida(std::unique_ptr<_clsSistemaFicheros> p_objSistema)
    : sistema_(p_objSistema ? std::move(p_objSistema) : CrearSistemaFicherosReal()) {}

clsFicherosSalida::~clsFicherosSalida() = default;

std::string clsFicherosSalida::Mensaje(const std::string& codigo) const {
  if (!m_GestorMensajes_) return "";
  return plat::Trim(m_GestorMensajes_->strMensaje(codigo, "MEN", strIdioma_));
}

std::string clsFicherosSalida::NombreVolumen(const std::string& p_strBase, int64_t i, int64_t n) {
  if (n == 1) return p_strBase;
  return p_strBase + "." + plat::PadLeft(std::to_string(i), 3, '0');
}

bool clsFicherosSalida::EsVolumenDe(const std::string& p_strNombre, const std::string& p_strBase) {
  if (p_strNombre == p_strBase) return true;
  if (p_strNombre.size() < p_strBase.size() + 4 || p_strNombre.compare(0, p_strBase.size(), p_strBase) != 0 ||
      p_strNombre[p_strBase.size()] != '.')
    return false;
  return plat::AllDigits(std::string_view(p_strNombre).substr(p_strBase.size() + 1));
}

bool clsFicherosSalida::booMostrar(int16_t& p_intTotalDiscos, const std::string& p_strUnidad) {
  bool ok = true;
  std::vector<TramoVolumen> volumenes;
  int16_t n = 0;
  // The count comes from the same rule that cuts the volumes, so the count, the names and the
  // labels the caller prints always match what is written. The file is read here once; the
  // volumes are then copied from it by their ranges.
  const bool contado = plat::Trap(kTituloCargar, [&] {
    ComprobarBase(strFicheroSalida_);
    disco_ = plat::OpenRegularForReading(strFicheroDisco_);
    if (corte_ && corte_->DelFichero(disco_.get())) {
      volumenes = corte_->Tomar();
    } else {
      volumenes = CortarVolumenes(disco_.get(), strFicheroDisco_, kMaxCaracteresVolumen);
    }
    n = plat::CheckedNarrow<int16_t>(static_cast<int64_t>(volumenes.size()));
  });
  corte_.reset();
  if (!contado) {
    ok = false;
  } else if (!p_strUnidad.empty()) {
    BooAceptar_ = true;
    if (!booGenerarFicheros(plat::Trim(p_strUnidad), volumenes)) ok = false;
  } else {
    std::optional<std::string> eleccion;
    if (!plat::Trap(kTituloCargar, [&] {
          plat::DestinationDialog dialogo;
          dialogo.title = Mensaje(kMsgTituloDialogo);
          dialogo.prompt = plat::Trim(kEtiquetaDiscos) + std::to_string(n);
          dialogo.entry = Mensaje(kMsgEntrada);
          dialogo.accept = Mensaje(kMsgAceptar);
          dialogo.cancel = Mensaje(kMsgCancelar);
          dialogo.choices = MediosExtraiblesDelSistema();
          if (!dialogo.choices.empty()) dialogo.initial = dialogo.choices.front();
          eleccion = plat::Port().ChooseDestination(dialogo);
          plat::DoEvents();
        }))
      ok = false;
    BooAceptar_ = eleccion.has_value();
    if (BooAceptar_ && !booGenerarFicheros(plat::Trim(*eleccion), volumenes)) ok = false;
  }
  p_intTotalDiscos = n;
  // The diskette file is consumed, whatever happened above.
  disco_.Reset();
  if (!strFicheroDisco_.empty() && !plat::Trap(kTituloGenerar, [&] { plat::DeleteRegularFile(strFicheroDisco_); }))
    ok = false;
  return ok;
}

template <typename Paso>
bool clsFicherosSalida::booPasoEscritura(const std::string& unidad, Paso&& paso) {
  while (true) {
    try {
      paso();
      return true;
    } catch (const std::exception& e) {
      plat::SetBusyPointer(false);
      plat::MessageBox caja;
      caja.title = kTituloGenerar;
      caja.icon = plat::BoxIcon::Critical;
      caja.buttons = plat::BoxButtons::RetryCancel;
      caja.unattended = plat::BoxAnswer::Cancel;
      const auto* sistema = dynamic_cast<const clsErrorSistema*>(&e);
      if (!sistema) {
        caja.text = e.what();
      } else if (std::string codigo = CodigoError(sistema->errno_valor()); !codigo.empty()) {
        caja.text = Mensaje(codigo) + ": " + unidad;
      } else {
        caja.text = plat::SystemErrorText(sistema->errno_valor()) + ": " + unidad;
      }
      if (plat::Port().Show(caja) == plat::BoxAnswer::Retry) {
        plat::SetBusyPointer(true);
        continue;
      }
      BooAceptar_ = false;
      return false;
    }
  }
}

bool clsFicherosSalida::booGenerarFicheros(const std::string& unidad, const std::vector<TramoVolumen>& volumenes) {
  // A destination without a name (an empty choice) fails without a message.
  if (unidad.empty()) return false;
  const std::string paso = Mensaje(kMsgPaso);
  const int64_t n = static_cast<int64_t>(volumenes.size());
  // One output at a time per destination, from the removal of old volumes to the last new one.
  plat::RunLock reserva;
  bool detenido = false;
  if (!booPasoEscritura(unidad, [&] { detenido = !booReservarUnidad(unidad, reserva); }) || detenido) {
    BooAceptar_ = false;
    return false;
  }
  if (reserva.Held()) BorrarRestosDeEjecucionesMuertas(unidad);
  propios_.clear();

  // Where nobody can change the medium between volumes (the new-medium question takes its default
  // at once), the volumes after the one being named are written ahead; each still takes its name
  // in its turn, after everything shown for it. Off for good once anything changed under them.
  const bool anticipar = n >= 2 && !plat::Port().Interactive();
  // Declared before the volumes ahead, whose threads call it until they are joined.
  auto ruta_de = [&](int64_t i) { return plat::JoinPath(unidad, NombreVolumen(strFicheroSalida_, i, n)); };
  std::unique_ptr<clsVolumenesAnticipados> anticipados;

  bool ok = true;
  if (n == 0) ok = booPasoEscritura(unidad, [&] { BorrarVolumenesAnteriores(unidad); });
  for (int64_t i = 1; ok && i <= n; ++i) {
    // A cancelled run writes no further volume (the run takes back those already written).
    if (m_GestorProgreso_ && pirolan::booCanceladoAqui(*m_GestorProgreso_)) {
      BooAceptar_ = false;
      ok = false;
      break;
    }
    const std::string ruta = ruta_de(i);
    Progreso(paso, i, n, ruta);
    if (i > 1) {
      BooAceptar_ = true;
      if (!booNuevoDisco(unidad)) {
        BooAceptar_ = false;
        ok = false;
        break;
      }
    }
    const TramoVolumen& tramo = volumenes[static_cast<size_t>(i - 1)];
    bool borrados = false;
    if (!booPasoEscritura(unidad, [&] { borrados = BorrarVolumenesAnteriores(unidad); })) {
      ok = false;
      break;
    }
    // An old volume that appeared since the volumes ahead began was not there when they looked at
    // the folder: they are written again in their turn.
    if (borrados) anticipados.reset();
    if (i == 1 && anticipar) {
      anticipados = std::make_unique<clsVolumenesAnticipados>(
          [&](int64_t k) { return LlenarVolumen(ruta_de(k), volumenes[static_cast<size_t>(k - 1)]); }, 1, n);
    }
    ok = booPasoEscritura(unidad, [&] {
      if (anticipados) {
        EscribirVolumenAnticipado(i, ruta, tramo, anticipados);
      } else {
        EscribirVolumen(ruta, tramo);
      }
    });
  }
  // Whatever was written ahead and not named is removed before the writer reports.
  anticipados.reset();
  return ok;
}

bool clsFicherosSalida::booReservarUnidad(const std::string& unidad, plat::RunLock& reserva) {
  bool avisado = false;
  auto esperando = [&] {
    if (!avisado) {
      avisado = true;
      plat::ShowMessage(Mensaje(kMsgUnidadEnEspera) + ": " + unidad, kTituloGenerar, plat::BoxIcon::Information);
    }
    plat::DoEvents();
    return !(m_GestorProgreso_ && m_GestorProgreso_->booCancelado());
  };
  switch (reserva.Take(unidad, esperando)) {
    case plat::RunLock::Result::Ok:
      return true;
    case plat::RunLock::Result::Stopped:
      return false;
    case plat::RunLock::Result::Busy:
      plat::Raise(plat::kErrApplication, Mensaje(kMsgUnidadOcupada) + ": " + unidad);
    case plat::RunLock::Result::Failed:
      break;
  }
  const int err = reserva.error_number();
  // A destination whose file system keeps no locks is written as it always was.
  if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS) return true;
  LanzarErrorSistema("Cannot lock the destination", plat::JoinPath(unidad, plat::RunLock::kFileName), err);
}

void clsFicherosSalida::BorrarRestosDeEjecucionesMuertas(const std::string& unidad) {
  std::vector<std::string> nombres;
  try {
    nombres = sistema_->Listar(unidad);  // regular files only: a link or a folder is never listed
  } catch (const plat::Failure&) {
    return;  // the removal of old volumes reads the folder next and tells its failure
  }
  std::sort(nombres.begin(), nombres.end());
  for (const std::string& nombre : nombres) {
    if (!EsVolumenDe(plat::AtomicFileFinalName(nombre), strFicheroSalida_)) continue;
    try {
      sistema_->Borrar(plat::JoinPath(unidad, nombre));
    } catch (const plat::Failure& f) {
      plat::ShowMessage(f.description(), kTituloGenerar, plat::BoxIcon::Exclamation);
    }
  }
}

bool clsFicherosSalida::BorrarVolumenesAnteriores(const std::string& unidad) {
  std::vector<std::string> nombres = sistema_->Listar(unidad);
  std::sort(nombres.begin(), nombres.end());
  std::string borrados;
  for (const std::string& nombre : nombres) {
    if (!EsVolumenDe(nombre, strFicheroSalida_)) continue;
    const std::string ruta = plat::JoinPath(unidad, nombre);
    if (propios_.count(sistema_->Identidad(ruta))) continue;  // written by this output
    sistema_->Borrar(ruta);
    borrados += (borrados.empty() ? "" : ", ") + ruta;
  }
  if (borrados.empty()) return false;
  plat::ShowMessage(Mensaje(kMsgAnterioresBorrados) + ": " + borrados, kTituloGenerar, plat::BoxIcon::Information);
  return true;
}

[[noreturn]] void clsFicherosSalida::DiscoCambiado() const {
  plat::Raise(plat::kErrIo, "The diskette file changed while it was written out: '" + strFicheroDisco_ + "'");
}

std::unique_ptr<_clsVolumen> clsFicherosSalida::LlenarVolumen(const std::string& ruta, const TramoVolumen& tramo) const {
  // Every attempt writes the volume whole from its first line: a failed one left nothing.
  std::unique_ptr<_clsVolumen> volumen = sistema_->Crear(ruta);
  if (tramo.exacto) {
    if (volumen->Copiar(disco_.get(), strFicheroDisco_, tramo.desde, tramo.bytes) != tramo.bytes) DiscoCambiado();
  } else {
    // Lines that end otherwise than with CR LF get that end.
    plat::LineReader lector(disco_.get(), tramo.desde, tramo.bytes, strFicheroDisco_);
    std::string linea;
    int64_t lineas = 0;
    while (lector.Next(linea)) {
      ++lineas;
      volumen->Escribir(linea);
      volumen->Escribir("\r\n");
    }
    if (lineas != tramo.lineas) DiscoCambiado();
  }
  return volumen;
}

void clsFicherosSalida::NombrarVolumen(const std::string& ruta, _clsVolumen& volumen) {
  volumen.Confirmar();
  propios_.insert(sistema_->Identidad(ruta));
}

void clsFicherosSalida::EscribirVolumen(const std::string& ruta, const TramoVolumen& tramo) {
  std::unique_ptr<_clsVolumen> volumen = LlenarVolumen(ruta, tramo);
  NombrarVolumen(ruta, *volumen);
}

void clsFicherosSalida::EscribirVolumenAnticipado(int64_t i, const std::string& ruta, const TramoVolumen& tramo,
                                                  std::unique_ptr<clsVolumenesAnticipados>& anticipados) {
  try {
    // Its bytes were written after those of every volume before it, as in its turn, so a medium
    // that fills does so inside the same volume; what failed it is reported now, in its turn.
    std::unique_ptr<_clsVolumen> volumen = anticipados->Tomar(i);
    // It was copied before its turn: from a diskette file that is now shorter it is copied again in
    // its turn, which fails as that copy fails (its message is the copy's, with CR LF lines or not).
    struct stat st;
    if (::fstat(disco_.get(), &st) != 0 || st.st_size < tramo.desde + tramo.bytes) {
      volumen.reset();
      anticipados.reset();
      EscribirVolumen(ruta, tramo);
      return;
    }
    NombrarVolumen(ruta, *volumen);
  } catch (...) {
    // From the first failure on, each volume is written in its turn (a Retry writes it again
    // whole); those written ahead are removed before anything is shown.
    anticipados.reset();
    throw;
  }
}

bool clsFicherosSalida::booNuevoDisco(const std::string& unidad) {
  bool seguir = false;
  if (!plat::Trap(kTituloNuevoDisco, [&] {
        plat::MessageBox caja;
        caja.title = kTituloAtencion;
        caja.text = std::string(strIdioma_ == "C" ? kNuevoDiscoEspanol : kNuevoDiscoOtro) + unidad;
        caja.icon = plat::BoxIcon::None;
        caja.buttons = plat::BoxButtons::OKCancel;
        caja.unattended = plat::BoxAnswer::OK;
        seguir = plat::Port().Show(caja) == plat::BoxAnswer::OK;
      }))
    seguir = false;
  return seguir;
}

void clsFicherosSalida::Progreso(const std::string& paso, int64_t i, int64_t n, const std::string& ruta) {
  if (!m_GestorProgreso_) return;
  m_GestorProgreso_->curProgreso(plat::Currency::FromUnits(plat::RoundToEven<int64_t>(static_cast<double>(i) * 100.0 / static_cast<double>(n))));
  m_GestorProgreso_->strProcesoEnCurso(paso + " " + std::to_string(i) + "/" + std::to_string(n));
  m_GestorProgreso_->strProcesoGeneral(ruta);
}

std::unique_ptr<_clsFicherosSalida> CrearFicherosSalida() { return std::make_unique<clsFicherosSalida>(); }

}  // namespace delvasto
