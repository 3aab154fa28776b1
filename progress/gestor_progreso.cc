#include "progress/gestor_progreso.h"

#include <fstream>

#include "platform/cancel_signals.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/no_linux_meaning.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace pirolan {
namespace {

// Geometry of the window, in twips.
constexpr float kIzquierdaBarra = 60;     // left edge of the bar inside its frame
constexpr int64_t kAnchoMaximo = 4995;    // width of the full bar (the frame's width)

// Width of the percentage label once it has sized itself to its text (8.25 point bold: digits
// and most signs 105 twips, "%" 150, the separators 60).
float AnchoEtiqueta(const std::string& texto) {
  float ancho = 0;
  for (char c : texto) ancho += c == '%' ? 150.0f : (c == ',' || c == '.') ? 60.0f : 105.0f;
  return ancho;
}

// A percentage in its shortest decimal form with the decimal comma, then "%": "6%", "5,5%".
std::string TextoPorcentaje(const plat::Currency& v) {
  return plat::Replace(v.ToPlainString(), ".", ",") + "%";
}

// Whether the file holds a picture that can serve as an icon (an icon file's header).
bool EsIcono(const std::string& ruta) {
  if (!plat::IsRegularFile(ruta)) return false;
  std::ifstream in(ruta, std::ios::binary);
  char cabecera[4] = {};
  if (!in.read(cabecera, 4)) return false;
  return cabecera[0] == 0 && cabecera[1] == 0 && cabecera[2] == 1 && cabecera[3] == 0;
}

}  // namespace

std::unique_ptr<_clsGestorProgreso> CrearGestorProgreso() { return std::make_unique<clsGestorProgreso>(); }

clsGestorProgreso::clsGestorProgreso() {
  m_frmProgreso = std::make_unique<frmProgreso>();
  m_frmProgreso->strMensajeCancelacion = kMensajeCancelacionInicial;
  curAnchoMaximo = plat::Currency::FromUnits(kAnchoMaximo);
  registro_ = std::make_unique<plat::EventHandlerRegistration>([this] { AtenderEventos(); });
}

clsGestorProgreso::~clsGestorProgreso() {
  registro_.reset();
  plat::Quietly([] { plat::SetBusyPointer(false); });
  plat::Quietly([this] {
    if (m_frmProgreso && m_frmProgreso->visible) plat::Port().HideProgress();
  });
  m_frmProgreso.reset();
}

void clsGestorProgreso::Cargar() {
  if (!m_frmProgreso->cargado) CargarVentana();
}

void clsGestorProgreso::CargarVentana() {
  frmProgreso& f = *m_frmProgreso;
  // A window loaded anew starts from its controls' initial state; its public variables keep
  // their values.
  frmProgreso nueva;
  nueva.booCancelado = f.booCancelado;
  nueva.strMensajeCancelacion = f.strMensajeCancelacion;
  nueva.strIdioma = f.strIdioma;
  f = nueva;
  f.cargado = true;
  // Title and texts empty, the bar at 0: as the new window's view starts.
  f.vista.cancel_caption = plat::UCase(plat::Trim(f.strIdioma)) == "C" ? "&Cancelar" : "&Ezeztatu";
  Repintar();
}

void clsGestorProgreso::Repintar() {
  const frmProgreso& f = *m_frmProgreso;
  if (!f.cargado || !f.visible) return;  // a loaded window that was never shown stays invisible
  plat::Port().ShowProgress(f.vista);
}

void clsGestorProgreso::strIdioma(const std::string& p_strIdioma) { m_frmProgreso->strIdioma = p_strIdioma; }

void clsGestorProgreso::Mostrar() {
  plat::Quietly([this] { Cargar(); });
  plat::Quietly([this] {
    m_frmProgreso->visible = true;
    Repintar();
  });
  plat::Quietly([] { plat::SetBusyPointer(true); });
}

void clsGestorProgreso::strProcesoEnCurso(const std::string& p_strProceso) {
  plat::Quietly([this] { Cargar(); });
  m_frmProgreso->vista.text1 = p_strProceso;
  plat::Quietly([this] { Repintar(); });
}

void clsGestorProgreso::strIconoAplicacion(const std::string& p_strIcono) {
  plat::Quietly([this] { Cargar(); });
  plat::Quietly([&] {
    if (EsIcono(p_strIcono)) m_frmProgreso->icono = p_strIcono;
  });
  plat::Quietly([this] { Repintar(); });
}

void clsGestorProgreso::curProgreso(const plat::Currency& p_curProgreso) {
  plat::Quietly([this] { Cargar(); });
  frmProgreso& f = *m_frmProgreso;
  const plat::Currency v = p_curProgreso;
  const float W = static_cast<float>(curAnchoMaximo.ToDouble());
  // The filled width v × W / 100: the product in currency, the division in double precision.
  // A product that does not fit, or a negative width, cannot be set: the bar stays as it was.
  auto fijar_ancho = [&] {
    plat::Quietly([&] {
      double ancho = (v * curAnchoMaximo).ToDouble() / 100.0;
      if (ancho < 0) plat::Raise(plat::kErrInvalidCall, "Invalid property value");
      f.lblProgresoAncho = static_cast<float>(ancho);
    });
  };
  if (v >= plat::Currency::FromUnits(100)) {
    f.lblProgresoVisible = true;
    f.lblProgresoAncho = W;
    f.lblPorcentajeProgreso = "100%";
    f.lblPorcentajeFondoMenu = false;
    f.lblPorcentajeIzquierda = W / 2 + kIzquierdaBarra - AnchoEtiqueta(f.lblPorcentajeProgreso) / 2;
    f.lblPorcentajeVisible = true;
  } else if (v == plat::Currency()) {
    f.lblProgresoVisible = false;
    f.lblPorcentajeVisible = false;
    f.lblPorcentajeIzquierda = kIzquierdaBarra;
    f.lblProgresoAncho = 0;
  } else if (v < plat::Currency::FromUnits(6)) {
    f.lblProgresoVisible = true;
    fijar_ancho();
    f.lblPorcentajeProgreso = TextoPorcentaje(v);
    f.lblPorcentajeFondoMenu = true;
    f.lblPorcentajeIzquierda = kIzquierdaBarra;
    f.lblPorcentajeVisible = true;
  } else {
    f.lblProgresoVisible = true;
    fijar_ancho();
    f.lblPorcentajeProgreso = TextoPorcentaje(v);
    f.lblPorcentajeFondoMenu = false;
    plat::Quietly([&] {
      double ancho = (v * curAnchoMaximo).ToDouble() / 100.0;
      f.lblPorcentajeIzquierda = static_cast<float>(ancho / 2 + kIzquierdaBarra - AnchoEtiqueta(f.lblPorcentajeProgreso) / 2);
    });
    f.lblPorcentajeVisible = true;
  }
  // The percentage drawn follows the bar; a window that did not load has none to show (its next
  // load starts the bar at 0).
  if (f.cargado) f.vista.percentage = static_cast<int32_t>(curProgreso().WholeUnits());
  plat::Quietly([this] { Repintar(); });
}

plat::Currency clsGestorProgreso::curProgreso() {
  plat::Currency resultado;
  plat::Quietly([&] {
    Cargar();
    double porcentaje = static_cast<double>(m_frmProgreso->lblProgresoAncho) * 100.0 / curAnchoMaximo.ToDouble();
    resultado = plat::Currency::FromUnits(plat::RoundToEven<int64_t>(porcentaje));
  });
  return resultado;
}

void clsGestorProgreso::strTituloProceso(const std::string& p_strTituloProceso) {
  plat::Quietly([this] { Cargar(); });
  m_frmProgreso->vista.title = p_strTituloProceso;
  plat::Quietly([this] { Repintar(); });
}

void clsGestorProgreso::strProcesoGeneral(const std::string& p_strProcesoGeneral) {
  plat::Quietly([this] { Cargar(); });
  m_frmProgreso->vista.text2 = p_strProcesoGeneral;
  plat::Quietly([this] { Repintar(); });
}

void clsGestorProgreso::strMensajeCancelacion(const std::string& p_strMensaje) {
  m_frmProgreso->strMensajeCancelacion = p_strMensaje;
}

bool clsGestorProgreso::booCancelado() {
  bool cancelado = false;
  plat::Quietly([&] {
    // A forced cancel counts at once; a Cancel request waits for the next event pump, where it
    // is confirmed.
    plat::CancelSignal s = plat::Port().TakeCancelSignal();
    if (s == plat::CancelSignal::Forced) m_frmProgreso->booCancelado = true;
    if (s == plat::CancelSignal::Requested) solicitud_pendiente_ = true;
    cancelado = m_frmProgreso->booCancelado;
  });
  return cancelado;
}

bool booCanceladoAqui(_clsGestorProgreso& p_GestorProgreso) {
  plat::Quietly([] { plat::DoEvents(); });
  return p_GestorProgreso.booCancelado();
}

bool booCanceladoEnBucle(_clsGestorProgreso& p_GestorProgreso, int64_t p_lngPaso) {
  if (p_lngPaso % 256 == 0) return booCanceladoAqui(p_GestorProgreso);
  return p_GestorProgreso.booCancelado();
}

bool clsGestorProgreso::Preguntar() {
  plat::MessageBox caja;
  caja.text = m_frmProgreso->strMensajeCancelacion;
  caja.title = m_frmProgreso->vista.title;
  caja.icon = plat::BoxIcon::Question;
  caja.buttons = plat::BoxButtons::YesNo;
  caja.unattended = plat::BoxAnswer::Yes;
  return plat::Port().Show(caja) == plat::BoxAnswer::Yes;
}

void clsGestorProgreso::AtenderEventos() {
  plat::Quietly([this] {
    plat::CancelSignal s = plat::Port().TakeCancelSignal();
    if (s == plat::CancelSignal::Forced) {
      m_frmProgreso->booCancelado = true;
      return;
    }
    if (s != plat::CancelSignal::Requested && !solicitud_pendiente_) return;
    solicitud_pendiente_ = false;
    // The Cancel button: Yes cancels and the window stays open; No changes nothing.
    const bool si = Preguntar();
    plat::CancelRequestAnswered();
    if (si) m_frmProgreso->booCancelado = true;
  });
}

void clsGestorProgreso::CerrarPorUsuario() {
  plat::Quietly([this] {
    if (!m_frmProgreso->cargado) return;
    if (!Preguntar()) return;  // No refuses the close
    m_frmProgreso->booCancelado = true;
    if (m_frmProgreso->visible) plat::Port().HideProgress();
    m_frmProgreso->cargado = false;
    m_frmProgreso->visible = false;
  });
}

}  // namespace pirolan
