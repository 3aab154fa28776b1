// The perceptor records ("2") and expenses records ("9") of one declaration: their validation,
// count and running totals, which the declaration checks against its declared totals.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "outside/gestor_errores.h"
#include "platform/collection.h"
#include "platform/currency.h"

class clsDeclaracion;
namespace outside {
class clsProcesadorFicheros;
}

// A perceptor or expenses line split ahead, off the run's thread, as the record's check splits it
// (clsProcesadorFicheros::booLeerRegistroDeNuevo): the split, its record type and answer, or what
// the split raised. The check then takes it instead of splitting the line again: whatever the
// collection held before, a split leaves it the same.
struct PartidoAdelantado {
  // Splits the line (as the record's check will be given it) with the processor's layouts.
  void Partir(const outside::clsProcesadorFicheros& procesador, const std::string& linea);
  const outside::clsProcesadorFicheros* procesador = nullptr;  // null: no split ahead
  plat::ColeccionObjetos partido;
  std::string tipo;
  bool leido = false;
  std::exception_ptr fallo;
};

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
  // split and passed every rule that ran. `adelantado`, when given, may hold the line's split.
  bool booValidar(std::string& p_strRegistro, outside::ColeccionErrores& p_colErrores,
                  PartidoAdelantado* adelantado = nullptr);

 private:
  bool booValidarRegistroPerceptor(const std::string& p_strRegistro, outside::ColeccionErrores& p_colErrores,
                                   PartidoAdelantado* adelantado);
  bool booValidarNIFPerceptor(plat::ColeccionObjetos& p_colPartido, outside::ColeccionErrores& p_colErrores,
                              const std::string& p_strTipo);
  bool booValidarCamposPerceptor(plat::ColeccionObjetos& p_colPartido, outside::ColeccionErrores& p_colErrores);
  bool booAcumularDatosPerceptor(plat::ColeccionObjetos& p_colPartido);
};
