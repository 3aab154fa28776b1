// The declarant (withholder) of one declaration: the "RETENEDOR" and "DEC_193" values and the raw
// declarant records ("1", then its additional "8").
#pragma once

#include <string>

#include "outside/gestor_errores.h"
#include "platform/collection.h"

class clsDeclaracion;

class clsDeclarante {
 public:
  plat::ColeccionObjetos colValores;   // "RETENEDOR", then "DEC_193"
  plat::ColeccionTextos colRegistros;  // the accepted "1" and "8" lines, in that order
  bool booAdicionalCargado = false;    // the last record loaded was an "8" that did not fail

  // Loads a "1" or "8" record. False when it is out of order ("805" for a presenter without its "6",
  // "804" for a declarant record out of turn), cannot be split or copied, fails the model/year check
  // or (for "8") the declarant rules. Missing mandatory data only sets p_booDatosObligatoriosOK to False.
  [[nodiscard]] bool booCargarRegistro(clsDeclaracion& p_Declaracion, const std::string& p_strRegistro,
                         outside::ColeccionErrores& p_colErrores, const std::string& p_strTipo,
                         bool& p_booDatosObligatoriosOK);
  // The declaration-level rules over the values, after each "8" record.
  [[nodiscard]] bool booValidar(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores);

 private:
  [[nodiscard]] bool booValidarObligatorios(clsDeclaracion& p_Declaracion, outside::ColeccionErrores& p_colErrores,
                              const std::string& p_strTipo);
};
