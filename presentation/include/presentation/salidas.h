// The output routes of a presentation: the paper forms and their diskette file, and the Internet
// submission file. The program entry hands this factory to the driver.
#pragma once

#include <memory>

#include "driver/salidas_presentacion.h"

namespace salidas {

std::unique_ptr<clsSalidasPresentacion> CrearSalidas(clsPresentacion& p_Presentacion);

}  // namespace salidas
