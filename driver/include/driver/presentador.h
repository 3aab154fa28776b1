// The presenter of the presentation: the "PRESENTADOR" values and the raw presenter records ("0",
// then the additional "6" of a collective presentation).
#pragma once

#include <string>

#include "outside/gestor_errores.h"
#include "platform/collection.h"

class clsPresentacion;

class clsPresentador {
 public:
  plat::ColeccionObjetos colValores;   // "PRESENTADOR", added empty by the run before reading
  plat::ColeccionTextos colRegistros;  // the accepted "0" and "6" lines, in that order

  // Loads a "0" or "6" record. False when it is out of order ("805"), cannot be split or copied, or
  // fails the model/year check or (for "6") the presenter rules. Missing mandatory data only sets
  // p_booDatosObligatoriosOK to False.
  [[nodiscard]] bool booCargarRegistro(clsPresentacion& p_Presentacion, const std::string& p_strRegistro,
                         outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo,
                         bool& p_booDatosObligatoriosOK);
  // After an accepted "6": fewer than 2 declarants announced records "847" and sets p_booErrorGrave.
  // False only after a run-time failure.
  [[nodiscard]] bool booValidar(clsPresentacion& p_Presentacion, outside::ColeccionErrores& p_colErrores, bool& p_booErrorGrave);
};
