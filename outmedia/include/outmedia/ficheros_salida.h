// Delvasto, the output-media writer: writes the presentation's diskette file to the destination the
// user or the parameter file names, in volumes of at most 1,400,000 characters (line ends not
// counted). One volume is named after the output name alone ("RC2003"); several are numbered
// ("RC2003.001", "RC2003.002", ...). The writer asks for the destination when none is given, asks
// for a new medium between volumes, lets the user retry or cancel a failed write, reports progress
// through the progress object it is lent and takes its texts from the messages manager it is lent.
// It consumes the diskette file: the file is deleted when the writer is done, also after a cancel.
//
// Each volume is written under a temporary name in the destination, flushed to the medium and
// renamed onto its name before the next question, so a failed or cancelled volume never leaves a
// partial file under a volume's name. Where nobody can change the medium between volumes (no person
// answers the new-medium question), the next volumes are written and flushed ahead under their
// temporary names while one is named, so that the waits for the disk overlap; each still takes its
// name in its turn, and what is shown, asked and reported stays as when each is written in its
// turn. Volumes that an earlier output left in the destination
// ("RC2003", "RC2003.<number>") are removed before the new ones are written, and the user is told.
// One output at a time writes a destination: another run's output is waited for (bounded), so that
// neither removes the other's volumes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outmedia/sistema_ficheros.h"
#include "platform/fd.h"
#include "outside/gestor_mensajes.h"
#include "progress/gestor_progreso.h"

namespace plat {
class RunLock;
}

namespace delvasto {

struct TramoVolumen;
class clsVolumenesAnticipados;

// Class and interface identities of the writer.
inline constexpr const char* kClsidFicherosSalida = "726D59AB-B16B-476D-9FFC-F782C2F4D9CC";
inline constexpr const char* kIidFicherosSalida = "480BE8FF-16A0-4EF9-BE8A-4C67F34A69C8";

// Characters per volume at most, line ends not counted.
inline constexpr int64_t kMaxCaracteresVolumen = 1400000;

// The cut of a diskette file into volumes begun ahead, on a thread of its own, while its caller
// goes on: the caller that made the file cuts it while it does what comes before the writer, and
// the writer then takes the cut instead of reading the file again. The file is read by position
// through `fd`, which must stay open while the cut lives; `nombre` names it in failures. Going, it
// waits for the cut.
class CorteAnticipado {
 public:
  CorteAnticipado(int fd, std::string nombre);
  ~CorteAnticipado();
  CorteAnticipado(const CorteAnticipado&) = delete;
  CorteAnticipado& operator=(const CorteAnticipado&) = delete;

  // Whether it is the cut of the file open as `fd` as that file is now: the same file, of the size
  // it had when the cut began.
  bool DelFichero(int fd) const;
  // The volumes (raises what the cut raised); once.
  std::vector<TramoVolumen> Tomar();
  // Whether the volumes were taken.
  bool Tomado() const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// The dispatch interface through which the program holds the writer.
class _clsFicherosSalida {
 public:
  virtual ~_clsFicherosSalida() = default;

  // The messages manager and the progress object are lent by the caller, which keeps them alive
  // while the writer is used.
  virtual outside::clsGestorMensajes* m_GestorMensajes() const = 0;
  virtual void m_GestorMensajes(outside::clsGestorMensajes* p_objGestor) = 0;
  virtual pirolan::_clsGestorProgreso* m_GestorProgreso() const = 0;
  virtual void m_GestorProgreso(pirolan::_clsGestorProgreso* p_objGestor) = 0;
  // Path of the diskette file to write out; the writer deletes it when it is done.
  virtual std::string strFicheroDisco() const = 0;
  virtual void strFicheroDisco(const std::string& p_strFichero) = 0;
  // Base name of the volumes ("RC2003"): a plain file name.
  virtual std::string strFicheroSalida() const = 0;
  virtual void strFicheroSalida(const std::string& p_strFichero) = 0;
  // Kept for the caller; the writer does not read it.
  virtual int16_t intFicheroDisco() const = 0;
  virtual void intFicheroDisco(int16_t p_intFichero) = 0;
  // Language code, handed to the messages manager; exactly "C" gives the Spanish new-medium prompt.
  virtual std::string strIdioma() const = 0;
  virtual void strIdioma(const std::string& p_strIdioma) = 0;
  // True when a destination was accepted and no later question was cancelled.
  virtual bool BooAceptar() const = 0;
  virtual void BooAceptar(bool p_booAceptar) = 0;

  // Writes the diskette file out. p_intTotalDiscos receives the number of volumes the file makes
  // (the volumes written when nothing was cancelled); p_strUnidad is the destination folder, ""
  // to ask the user. True when no step failed; a cancelled dialog also gives True (BooAceptar then
  // reads False); a cancel during the write gives False, also a cancel of the run that the progress
  // object reports between two volumes.
  virtual bool booMostrar(int16_t& p_intTotalDiscos, const std::string& p_strUnidad = "") = 0;
  // A cut of the diskette file begun ahead, taken by booMostrar when it is the cut of that very file
  // (else the file is cut as if none was given). A writer that takes none lets it go.
  virtual void CorteEmpezado(std::unique_ptr<CorteAnticipado> p_objCorte) { p_objCorte.reset(); }
};

class clsFicherosSalida : public _clsFicherosSalida {
 public:
  // Writes through the real file system unless another one is given (tests).
  explicit clsFicherosSalida(std::unique_ptr<_clsSistemaFicheros> p_objSistema = nullptr);
  ~clsFicherosSalida() override;
  clsFicherosSalida(const clsFicherosSalida&) = delete;
  clsFicherosSalida& operator=(const clsFicherosSalida&) = delete;

  outside::clsGestorMensajes* m_GestorMensajes() const override { return m_GestorMensajes_; }
  void m_GestorMensajes(outside::clsGestorMensajes* p) override { m_GestorMensajes_ = p; }
  pirolan::_clsGestorProgreso* m_GestorProgreso() const override { return m_GestorProgreso_; }
  void m_GestorProgreso(pirolan::_clsGestorProgreso* p) override { m_GestorProgreso_ = p; }
  std::string strFicheroDisco() const override { return strFicheroDisco_; }
  void strFicheroDisco(const std::string& v) override { strFicheroDisco_ = v; }
  std::string strFicheroSalida() const override { return strFicheroSalida_; }
  void strFicheroSalida(const std::string& v) override { strFicheroSalida_ = v; }
  int16_t intFicheroDisco() const override { return intFicheroDisco_; }
  void intFicheroDisco(int16_t v) override { intFicheroDisco_ = v; }
  std::string strIdioma() const override { return strIdioma_; }
  void strIdioma(const std::string& v) override { strIdioma_ = v; }
  bool BooAceptar() const override { return BooAceptar_; }
  void BooAceptar(bool v) override { BooAceptar_ = v; }

  bool booMostrar(int16_t& p_intTotalDiscos, const std::string& p_strUnidad = "") override;
  void CorteEmpezado(std::unique_ptr<CorteAnticipado> p_objCorte) override { corte_ = std::move(p_objCorte); }

  // The name of volume i (from 1) of n: the base alone when n is 1, else base.001, base.002, ...
  static std::string NombreVolumen(const std::string& p_strBase, int64_t i, int64_t n);
  // Whether a file name belongs to the volumes of a base name (the base, or base.<3+ digits>).
  static bool EsVolumenDe(const std::string& p_strNombre, const std::string& p_strBase);

 private:
  bool booGenerarFicheros(const std::string& unidad, const std::vector<TramoVolumen>& volumenes);
  bool booNuevoDisco(const std::string& unidad);
  // Runs one step of the write; on a failure asks Retry or Cancel. False after Cancel.
  template <typename Paso>
  bool booPasoEscritura(const std::string& unidad, Paso&& paso);
  // Takes the destination's lock, waiting (bounded) while another run writes there; False when the
  // wait was cancelled. Raises when the destination stays taken or cannot be locked.
  bool booReservarUnidad(const std::string& unidad, plat::RunLock& reserva);
  // True when it removed any.
  bool BorrarVolumenesAnteriores(const std::string& unidad);
  // Removes the half-written volumes that killed runs left under their temporary names; only while
  // this run holds the destination, so that no live run can be writing them.
  void BorrarRestosDeEjecucionesMuertas(const std::string& unidad);
  // A volume whole under its temporary name; may run on a thread of the volumes written ahead.
  std::unique_ptr<_clsVolumen> LlenarVolumen(const std::string& ruta, const TramoVolumen& tramo) const;
  [[noreturn]] void DiscoCambiado() const;
  void NombrarVolumen(const std::string& ruta, _clsVolumen& volumen);
  void EscribirVolumen(const std::string& ruta, const TramoVolumen& tramo);
  // Volume i from those written ahead; on a failure they are dropped for the rest of the output.
  void EscribirVolumenAnticipado(int64_t i, const std::string& ruta, const TramoVolumen& tramo,
                                 std::unique_ptr<clsVolumenesAnticipados>& anticipados);
  void Progreso(const std::string& paso, int64_t i, int64_t n, const std::string& ruta);
  std::string Mensaje(const std::string& codigo) const;

  outside::clsGestorMensajes* m_GestorMensajes_ = nullptr;
  pirolan::_clsGestorProgreso* m_GestorProgreso_ = nullptr;
  std::string strFicheroDisco_;
  std::string strFicheroSalida_;
  int16_t intFicheroDisco_ = 0;
  std::string strIdioma_;
  bool BooAceptar_ = false;

  std::unique_ptr<_clsSistemaFicheros> sistema_;
  // The cut begun ahead, until booMostrar.
  std::unique_ptr<CorteAnticipado> corte_;
  // The diskette file, open from its cut until the writer is done with it.
  plat::Fd disco_;
  // Identities of the volumes written by this output, which the removal of old ones keeps.
  std::set<std::string> propios_;
};

// A new writer (the concrete clsFicherosSalida on the real file system).
std::unique_ptr<_clsFicherosSalida> CrearFicherosSalida();

}  // namespace delvasto
