// The perceptor's properties that the rules and the perceptor group read for every record "2" or
// "9", as handles of the objects store (resolved once per store instead of looked up by name).
#pragma once

#include <string>

#include "outside/gestor_objetos_propiedad.h"

namespace reglas {

// A property whose key ends in the record type ("NIF_PER_2", "NIF_PER_9"): a handle for each of the
// perceptor's record types; any other type is read by its key.
class PropiedadDelTipo {
 public:
  explicit PropiedadDelTipo(const std::string& prefijo);
  // The handle of record type "2" or "9"; null for any other type.
  const outside::Propiedad* Para(const std::string& tipo) const {
    return tipo == "2" ? &dos_ : tipo == "9" ? &nueve_ : nullptr;
  }
  std::string Clave(const std::string& tipo) const { return prefijo_ + tipo; }
  const outside::Propiedad& dos() const { return dos_; }
  const outside::Propiedad& nueve() const { return nueve_; }

 private:
  std::string prefijo_;
  outside::Propiedad dos_, nueve_;
};

namespace perceptor {

extern const std::string kObjeto;  // "PERCEPTOR"

extern const outside::Propiedad kPendiente, kClavePer, kNaturaleza, kMediador, kNDeclarante, kCodPro, kClave, kPago,
    kCodEmisor, kCodCV, kTipoCod, kEjDevengo, kTipoPer, kImpPer, kMultiplicador, kImpNoInt, kBaseRetIC, kRet, kRetIC,
    kIngEjAnt, kGastos;
extern const PropiedadDelTipo kNifPer, kNifRep, kNomPer, kNifRet, kEjercicio;

}  // namespace perceptor
}  // namespace reglas
