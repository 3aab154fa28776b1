// The output routes of a presentation as the presentation reaches them. The routes live above the
// driver (presentation/): the program entry makes them for each presentation through a factory, and
// clsPresentacion forwards its route operations to them.
#pragma once

#include <functional>
#include <memory>

#include "outside/gestor_errores.h"

namespace outside {
class clsProcesadorImpresion;
}  // namespace outside
namespace pirolan {
class _clsGestorProgreso;
}  // namespace pirolan
class clsPresentacion;

class clsSalidasPresentacion {
 public:
  virtual ~clsSalidasPresentacion() = default;

  // The paper outputs (forms) of the presentation.
  [[nodiscard]] virtual bool booObtenerSalidas(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                               outside::clsProcesadorImpresion& p_Impresion, bool p_booPresentador) = 0;
  // Writes the presenter line and every declaration's saved records into the diskette file.
  [[nodiscard]] virtual bool booObtenerFicheroDisquette() = 0;
  // Writes the diskette file out to the chosen destination; p_booCancelado tells a cancelled dialog.
  [[nodiscard]] virtual bool booSeleccionarUnidad(bool& p_booCancelado) = 0;
  // The Internet submission file and its sheet.
  [[nodiscard]] virtual bool booObtenerInternet(pirolan::_clsGestorProgreso& p_GestorProgreso,
                                  outside::clsProcesadorImpresion& p_Impresion,
                                  outside::ColeccionErrores& p_colErrores) = 0;
  // The Internet sheet: the submission file's name, date and size and the filing totals.
  [[nodiscard]] virtual bool booImprimirHojaInternet(outside::clsProcesadorImpresion& p_Impresion,
                                       pirolan::_clsGestorProgreso& p_GestorProgreso) = 0;
};

// Makes the routes of one presentation; they keep a reference to it and live no longer than it.
using FabricaSalidas = std::function<std::unique_ptr<clsSalidasPresentacion>(clsPresentacion&)>;
