// The lines a declaration saved into the run's line spool, counted as they were saved, so that a
// walk over them (cancel questions, copied-record points) need not read them back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/temp_spool.h"

// The lines saved into one range of a spool, counted as they are saved; known only for the range
// they were counted over (a range cut back, moved or grown by bytes not counted here is not).
class LineasContadas {
 public:
  // One line was saved: `antes` the range before it, `despues` after it.
  void Anotar(plat::TempSpool::Range antes, plat::TempSpool::Range despues, std::string_view linea);
  // The same for a saved piece whose lines its saver already knows: `lineas` of them.
  void Anotar(plat::TempSpool::Range antes, plat::TempSpool::Range despues, int64_t lineas);
  // The lines of `tramo`; -1 when not known.
  int64_t De(plat::TempSpool::Range tramo) const;

 private:
  plat::TempSpool::Range tramo_;
  int64_t lineas_ = -1;
};
