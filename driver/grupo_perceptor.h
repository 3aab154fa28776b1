// The perceptor records ("2") and expenses records ("9") of one declaration: their validation,
// count and running totals, which the declaration checks against its declared totals.
#pragma once

#include <cstdint>
#include <string>

#include "outside/gestor_errores.h"
#include "platform/collection.h"
#include "platform/currency.h"

class clsDeclaracion;

class clsGrupoPerceptor {
 public:
  clsDeclaracion* objDeclaracion = nullptr;  // the owning declaration; not owned
  int32_t lngTotalPerceptores = 0;           // every line handed to booValidar, failed ones too
  plat::Currency curBaseRIC;
  plat::Currency curRETIC;
  plat::Currency curRETIC_Ing;
  plat::Currency curIngEjAnt;
  plat::Currency curRETIC_Ing_Periodificacion;
  plat::Currency curImporteGastos;

  // Validates one "2" or "9" line (not changed) and adds it to the totals. True when the line was
  // split and passed every rule that ran.
  bool booValidar(std::string& p_strRegistro, outside::ColeccionErrores& p_colErrores);

 private:
  bool booValidarRegistroPerceptor(const std::string& p_strRegistro, outside::ColeccionErrores& p_colErrores);
  bool booValidarNIFPerceptor(plat::ColeccionObjetos& p_colPartido, outside::ColeccionErrores& p_colErrores,
                              const std::string& p_strTipo);
  bool booValidarCamposPerceptor(plat::ColeccionObjetos& p_colPartido, outside::ColeccionErrores& p_colErrores);
  bool booAcumularDatosPerceptor(plat::ColeccionObjetos& p_colPartido);
};
