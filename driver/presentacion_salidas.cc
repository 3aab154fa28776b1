// The route operations of the presentation go to the routes the program entry gave it.
#include <memory>
#include <utility>

#include "driver/presentacion.h"
#include "driver/salidas_presentacion.h"

// Takes ownership of the routes and drops any set before. Until it is called, or after it is given
// null, each operation below answers false and does nothing else.
void clsPresentacion::Salidas(std::unique_ptr<clsSalidasPresentacion> p_Salidas) { salidas_ = std::move(p_Salidas); }

bool clsPresentacion::booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                         outside::clsProcesadorImpresion& p_Impresion,
                                         outside::ColeccionErrores& p_colErrores) {
  // The pointer is tested first, so with no routes the error collection stays untouched and the
  // answer looks the same as that of a route that failed.
  return salidas_ && salidas_->booObtenerInternet(p_GestorProgreso, p_Impresion, p_colErrores);
}

bool clsPresentacion::booImprimirHojaInternet(outside::clsProcesadorImpresion& p_clsProcesadorImpresion,
                                              pirolan::_clsGestorProgreso& p_clsGestorProgreso) {
  return salidas_ && salidas_->booImprimirHojaInternet(p_clsProcesadorImpresion, p_clsGestorProgreso);
}

bool clsPresentacion::booObtenerFicheroDisquette() { return salidas_ && salidas_->booObtenerFicheroDisquette(); }

bool clsPresentacion::booSeleccionarUnidad(bool& p_booCancelado) {
  // With no routes p_booCancelado keeps the value it came with, so the caller must set it before
  // the call.
  return salidas_ && salidas_->booSeleccionarUnidad(p_booCancelado);
}

bool clsPresentacion::booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                        outside::clsProcesadorImpresion& p_Impresion, bool p_booPresentador) {
  return salidas_ && salidas_->booObtenerSalidas(p_GestorProgreso, p_Impresion, p_booPresentador);
}
