// One rule of a record load, run under the loading procedure's trap: a rule that answers False, or
// that raises (the failure is reported with the procedure's title), clears the given result.
#pragma once

#include <string>
#include <utility>

#include "platform/trap.h"

template <typename Regla>
void PasoRegla(const std::string& titulo, bool& resultado, Regla&& regla) {
  if (!plat::Trap(titulo, [&] {
        if (!std::forward<Regla>(regla)()) resultado = false;
      }))
    resultado = false;
}
