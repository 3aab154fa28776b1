#include "repartir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace outside {
namespace {

// Every piece of every step is done exactly once and before its step returns, whatever the number
// of pieces against the threads (none, fewer, more), over many steps in a row.
TEST(Equipo, EveryPieceOfEveryStepIsDoneOnceBeforeTheStepReturns) {
  for (unsigned hilos : {1u, 2u, 6u}) {
    Equipo equipo(hilos);
    for (size_t paso = 0; paso < 300; ++paso) {
      const size_t n = paso % 9;
      std::vector<std::atomic<int>> hechas(n);
      equipo.Repartir(n, [&](size_t i) { hechas[i].fetch_add(1); });
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(hechas[i].load(), 1) << hilos << " threads, step " << paso << ", piece " << i;
    }
  }
}

}  // namespace
}  // namespace outside
