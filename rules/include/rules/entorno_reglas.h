// What the rules need of the run they check: the managers it lends, the fiscal year, the shared
// procedure that records a grave finding, and the countries list. The presentation provides it;
// the rules know nothing else of the run.
#pragma once

#include <cstdint>
#include <string>

#include "outside/gestor_errores.h"

namespace outside {
class clsGestorObjetos;
class clsGestorParametros;
class clsGestorMensajes;
}  // namespace outside

namespace reglas {

class EntornoReglas {
 public:
  virtual ~EntornoReglas() = default;

  // The lent managers; nullptr when the run lends none.
  virtual outside::clsGestorObjetos* GestorObjetos() const = 0;
  virtual outside::clsGestorParametros* GestorParametros() const = 0;
  virtual outside::clsGestorMensajes* GestorMensajes() const = 0;
  virtual outside::clsGestorErrores* GestorErrores() const = 0;

  // The fiscal year of the returns.
  virtual int32_t intEjercicio() const = 0;

  // Records a grave entry for the code (and the detail) as the run's shared procedure does.
  virtual void RegistrarGrave(const std::string& codigo, outside::ColeccionErrores& errores,
                              const std::string& detalle) = 0;

  // (Re)loads the countries list of the program folder. False, after the list's own message box,
  // when it cannot be read.
  virtual bool booCargarPaises() = 0;
  // The description of the country at that position of the list last loaded; False when none.
  virtual bool booDescripcionPais(int32_t p_lngClave, std::string& p_strDescripcion) const = 0;
};

}  // namespace reglas
