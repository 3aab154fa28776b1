/*
 * Gives an observer and its subject do-nothing defaults: no observer is kept and no change is
 * recorded. The obsUpdate without an argument passes a zero to the one that takes data, so a class
 * need override just that one.
 */
#include "support/observer.h"

namespace brindolf {

void iObserver::obsUpdate(plat::Value& /*p_varDatos*/) {}
void iObserver::obsUpdate() {
  plat::Value datos(int32_t{0});
  obsUpdate(datos);
}

void iObservable::addObserver(iObserver& /*p_obs*/, const std::string& /*p_strClave*/) {}
void iObservable::deleteObserver(iObserver& /*p_obj*/, const std::string& /*p_strClave*/) {}
void iObservable::deleteObservers() {}
int16_t iObservable::countObserver() { return 0; }
void iObservable::setChanged() {}
void iObservable::clearChanged() {}
bool iObservable::hasChanged() { return false; }
void iObservable::notifyObservers(plat::Value& /*p_varDatos*/) {}
void iObservable::notifyObservers() {
  plat::Value datos(int32_t{0});
  notifyObservers(datos);
}

}  // namespace brindolf
