// The progress window of a run: a title, an upper text for the current step, a lower text, a
// percentage bar with its label and a Cancel button. The caller sets texts and percentages and
// polls booCancelado; the window never calls its users back.
//
// On Linux the window draws through the user port (plat::Port().ShowProgress); Ctrl-C is the Cancel
// button, confirmed with a Yes/No question at the next event pump (plat::DoEvents). SIGTERM and
// SIGHUP cancel without asking.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/currency.h"
#include "platform/event_pump.h"
#include "platform/user_port.h"

namespace pirolan {

// Class and interface identities of the progress window.
inline constexpr const char* kClsidGestorProgreso = "D08D632C-7D34-448A-84C9-C8DFFC89B8D8";
inline constexpr const char* kIidGestorProgreso = "F4EB62B6-6C12-421A-98C7-3DBA6DD9FD8E";

// The question asked before cancelling, unless the caller sets another (Windows-1252).
inline constexpr const char* kMensajeCancelacionInicial =
    "\xBF" "Est\xE1 Vd. seguro que desea cancelar el proceso?";

// The dispatch interface through which the program and the other libraries hold the window.
// Every member except strIdioma ignores its own failures; none reaches the caller.
class _clsGestorProgreso {
 public:
  virtual ~_clsGestorProgreso() = default;
  // Language code; must be set before any member that loads the window (all below except
  // strMensajeCancelacion and booCancelado). A later value does not change the Cancel caption.
  virtual void strIdioma(const std::string& p_strIdioma) = 0;
  // Shows the window modeless and sets the busy pointer.
  virtual void Mostrar() = 0;
  // Upper text (the current step); repaints at once.
  virtual void strProcesoEnCurso(const std::string& p_strProceso) = 0;
  // Path of the window's icon file; repaints at once. An icon that cannot be loaded changes nothing.
  virtual void strIconoAplicacion(const std::string& p_strIcono) = 0;
  // The percentage shown by the bar; repaints at once.
  virtual void curProgreso(const plat::Currency& p_curProgreso) = 0;
  // The percentage the bar now shows, rounded to a whole number (an exact half to the even
  // neighbour); 0 if it cannot be read.
  virtual plat::Currency curProgreso() = 0;
  // The window's title; repaints at once.
  virtual void strTituloProceso(const std::string& p_strTituloProceso) = 0;
  // Lower text; repaints at once.
  virtual void strProcesoGeneral(const std::string& p_strProcesoGeneral) = 0;
  // The question asked before cancelling; no repaint.
  virtual void strMensajeCancelacion(const std::string& p_strMensaje) = 0;
  // True once the user confirmed the cancellation (or a forced cancel is pending); never back to
  // False. False if it cannot be read.
  virtual bool booCancelado() = 0;
};

// Whether the run is cancelled, asked where a long step may stop (between volumes, forms, records):
// pending window events run first, so that a Ctrl-C is confirmed here; SIGTERM and SIGHUP count at
// once. False when it cannot be read.
bool booCanceladoAqui(_clsGestorProgreso& p_GestorProgreso);
// The same inside a loop of many short steps (the lines of one declaration), asked at every step
// with its number: SIGTERM and SIGHUP count at once, and the pending window events (where a Ctrl-C
// is confirmed) run at every 256th step only, so that the loop does not slow down.
bool booCanceladoEnBucle(_clsGestorProgreso& p_GestorProgreso, int64_t p_lngPaso);

// A new progress window object (the concrete clsGestorProgreso).
std::unique_ptr<_clsGestorProgreso> CrearGestorProgreso();

// The window itself: its public variables and the state of its controls.
struct frmProgreso {
  bool booCancelado = false;
  std::string strMensajeCancelacion;
  std::string strIdioma;

  bool cargado = false;   // loaded (Form_Load ran since creation or the last close)
  bool visible = false;   // shown (Mostrar)
  // What a repaint draws, kept as the port is given it: the window title (title), the upper and
  // lower texts (text1, text2), the Cancel button's caption (cancel_caption) and the percentage the
  // bar shows (percentage: curProgreso() of the loaded window, set whenever the bar changes).
  plat::ProgressView vista;
  std::string icono;                   // path of the icon shown, empty for the built-in one
  float lblProgresoAncho = 0;          // bar width in twips
  bool lblProgresoVisible = false;
  std::string lblPorcentajeProgreso;   // label text, e.g. "6%" or "5,5%"
  bool lblPorcentajeVisible = false;
  bool lblPorcentajeFondoMenu = false; // label background: the menu colour (true) or blue
  float lblPorcentajeIzquierda = 1170; // label left in twips
};

class clsGestorProgreso : public _clsGestorProgreso {
 public:
  clsGestorProgreso();
  ~clsGestorProgreso() override;
  clsGestorProgreso(const clsGestorProgreso&) = delete;
  clsGestorProgreso& operator=(const clsGestorProgreso&) = delete;

  void strIdioma(const std::string& p_strIdioma) override;
  void Mostrar() override;
  void strProcesoEnCurso(const std::string& p_strProceso) override;
  void strIconoAplicacion(const std::string& p_strIcono) override;
  void curProgreso(const plat::Currency& p_curProgreso) override;
  plat::Currency curProgreso() override;
  void strTituloProceso(const std::string& p_strTituloProceso) override;
  void strProcesoGeneral(const std::string& p_strProcesoGeneral) override;
  void strMensajeCancelacion(const std::string& p_strMensaje) override;
  bool booCancelado() override;

  // The user closes the window (close box): the same question as Cancel; Yes closes it.
  void CerrarPorUsuario();
  // The window's state, for inspection.
  const frmProgreso& Ventana() const { return *m_frmProgreso; }

 private:
  void Cargar();        // loads the window when it is not loaded
  void CargarVentana();  // loads it (out of the way of the many calls that find it loaded)
  void Repintar();      // draws the window now through the user port
  bool Preguntar();     // the cancellation question; true for Yes
  void AtenderEventos();  // the Cancel request, at each event pump

  std::unique_ptr<frmProgreso> m_frmProgreso;
  plat::Currency curAnchoMaximo;
  std::unique_ptr<plat::EventHandlerRegistration> registro_;
  bool solicitud_pendiente_ = false;  // a Cancel request seen outside the event pump
};

}  // namespace pirolan
