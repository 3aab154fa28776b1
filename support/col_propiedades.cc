/*
 * Reads values from a property collection held by pointer and converts them to the type the caller
 * asks for. Propiedad does the lookup and raises when it fails. booExiste turns that failure into
 * false, and booTieneValor also refuses Empty and Null. The typed readers go through
 * booTieneValor, so a missing value gives "" or zero, while a value that cannot be converted still
 * raises.
 */
#include "support/col_propiedades.h"

#include "platform/failure.h"

namespace brindolf {

plat::Value clsColPropiedades::Propiedad(const plat::Value& p_varClave) const {
  if (colPropiedades_ == nullptr) plat::Raise(plat::kErrInvalidCall, "Object variable not set: no property collection");
  // Text is tested first, so "2" is looked up as a key and not as position 2.
  if (const std::string* clave = p_varClave.AsText()) return colPropiedades_->Item(*clave);
  if (p_varClave.IsEmpty() || p_varClave.IsNull()) plat::RaiseTypeMismatch();
  return colPropiedades_->Item(p_varClave.ToLong());  // a number selects by position
}

bool clsColPropiedades::booExiste(const plat::Value& p_varClave, plat::Value* p_varValor) const {
  try {
    plat::Value v = Propiedad(p_varClave);
    // The output is optional and is written only after the lookup succeeds.
    if (p_varValor) *p_varValor = std::move(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool clsColPropiedades::booTieneValor(const plat::Value& p_varClave, plat::Value* p_varValor) const {
  // Reading into a local keeps an Empty or Null result from overwriting the caller's variable.
  plat::Value v;
  if (!booExiste(p_varClave, &v) || v.IsEmpty() || v.IsNull()) return false;
  if (p_varValor) *p_varValor = std::move(v);
  return true;
}

std::string clsColPropiedades::strPropiedad(const plat::Value& p_varClave) const {
  plat::Value v;
  return booTieneValor(p_varClave, &v) ? v.ToText() : "";
}

int32_t clsColPropiedades::lngPropiedad(const plat::Value& p_varClave) const {
  plat::Value v;
  return booTieneValor(p_varClave, &v) ? v.ToLong() : 0;
}

int16_t clsColPropiedades::intPropiedad(const plat::Value& p_varClave) const {
  plat::Value v;
  return booTieneValor(p_varClave, &v) ? v.ToInt() : 0;
}

plat::Currency clsColPropiedades::curPropiedad(const plat::Value& p_varClave) const {
  plat::Value v;
  return booTieneValor(p_varClave, &v) ? v.ToCurrency() : plat::Currency();
}

double clsColPropiedades::dblPropiedad(const plat::Value& p_varClave) const {
  plat::Value v;
  return booTieneValor(p_varClave, &v) ? v.ToDouble() : 0.0;
}

}  // namespace brindolf
