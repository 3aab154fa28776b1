// One form handed to the print processor, for every route that prints.
#pragma once

#include <string>

#include "driver/presentacion.h"
#include "platform/collection.h"

namespace outside {
class clsProcesadorImpresion;
}  // namespace outside

namespace salidas {

// Prints the form with the values; False when the processor raised or declined it. The
// presentation's ObservadorImpresion is told of it either way.
[[nodiscard]] bool booImprimirFormulario(clsPresentacion& p_Presentacion, outside::clsProcesadorImpresion& p_Impresion,
                                         plat::ValoresCasillas& p_Casillas, const std::string& p_strImpreso,
                                         const std::string& p_strTitulo);

}  // namespace salidas
