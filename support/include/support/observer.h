// iObserver and iObservable: the two interfaces of an observer pattern. Their own members do
// nothing; a class that implements them supplies the behaviour.
#pragma once

#include <cstdint>
#include <string>

#include "platform/value.h"

namespace brindolf {

inline constexpr const char* kClsidObserver = "36935C88-F586-40B0-9440-5418BF6D2C17";
inline constexpr const char* kIidObserver = "789BAE99-F469-4F41-A3AC-264E8FE46D96";
inline constexpr const char* kClsidObservable = "137A1C36-2AF0-451B-8AD8-4B1D82A3AA44";
inline constexpr const char* kIidObservable = "88B57233-AB22-4442-A6FD-E2B45CCB0E1D";

class iObserver {
 public:
  virtual ~iObserver() = default;
  virtual void obsUpdate(plat::Value& p_varDatos);
  // Without data: the 32-bit integer 0.
  void obsUpdate();
};

class iObservable {
 public:
  virtual ~iObservable() = default;
  virtual void addObserver(iObserver& p_obs, const std::string& p_strClave);
  virtual void deleteObserver(iObserver& p_obj, const std::string& p_strClave);
  virtual void deleteObservers();
  virtual int16_t countObserver();
  virtual void setChanged();
  virtual void clearChanged();
  virtual bool hasChanged();
  virtual void notifyObservers(plat::Value& p_varDatos);
  // Without data: the 32-bit integer 0.
  void notifyObservers();
};

}  // namespace brindolf
