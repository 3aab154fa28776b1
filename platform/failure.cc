/*
 * Throws the program's Failure exceptions and reads the number back from a caught exception,
 * giving kErrApplication for one that is no Failure.
 */
#include "platform/failure.h"

namespace plat {

void Raise(int32_t number, const std::string& description) { throw Failure(number, description); }
void RaiseOverflow() { throw Failure(kErrOverflow, "Overflow"); }
void RaiseTypeMismatch() { throw Failure(kErrTypeMismatch, "Type mismatch"); }

int32_t FailureNumberOf(const std::exception& e) {
  if (auto* f = dynamic_cast<const Failure*>(&e)) return f->number();
  return kErrApplication;
}

}  // namespace plat
