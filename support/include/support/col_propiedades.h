// clsColPropiedades: typed reads from a collection of property values that the caller owns and
// keeps alive while this object reads it. The key is a property name (text) or a position (a
// number). Propiedad and the failed conversions of the typed reads reach the caller as
// plat::Failure; booExiste and booTieneValor catch every failure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/collection.h"
#include "platform/currency.h"
#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidColPropiedades = "B562338C-A380-4440-99A3-808EAE0ACA07";
inline constexpr const char* kIidColPropiedades = "F63A03ED-BE05-4DDF-972F-5CEC0A861DAD";

class clsColPropiedades {
 public:
  // Keeps a reference to the caller's collection (nullptr: none).
  void colPropiedades(const plat::Collection<plat::Value>* p_col) { colPropiedades_ = p_col; }
  // The value as stored; a missing key or no collection raises.
  plat::Value Propiedad(const plat::Value& p_varClave) const;
  // The value converted when booTieneValor holds, else "" or 0.
  std::string strPropiedad(const plat::Value& p_varClave) const;
  int32_t lngPropiedad(const plat::Value& p_varClave) const;
  int16_t intPropiedad(const plat::Value& p_varClave) const;
  plat::Currency curPropiedad(const plat::Value& p_varClave) const;
  double dblPropiedad(const plat::Value& p_varClave) const;
  // True when the collection holds an entry under the key; then the value is written to
  // p_varValor when given.
  bool booExiste(const plat::Value& p_varClave, plat::Value* p_varValor = nullptr) const;
  // True when booExiste holds and the value is neither empty nor null (an empty text is a value).
  bool booTieneValor(const plat::Value& p_varClave, plat::Value* p_varValor = nullptr) const;

 private:
  const plat::Collection<plat::Value>* colPropiedades_ = nullptr;
};

}  // namespace brindolf
