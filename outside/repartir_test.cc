#include "repartir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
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

// A step handed to the kept threads (Lanzar) is done by them alone, each piece once, by the time
// Esperar returns; without a kept thread it is done before Lanzar returns. Steps shared with the
// caller (Repartir) go on between launched ones.
TEST(Equipo, ALaunchedStepIsDoneByTheKeptThreadsAloneBeforeTheWaitReturns) {
  for (unsigned hilos : {1u, 2u, 6u}) {
    Equipo equipo(hilos);
    const bool con_ayudantes = hilos > 1 && std::thread::hardware_concurrency() > 1;
    for (size_t paso = 0; paso < 200; ++paso) {
      const size_t n = paso % 11;
      std::vector<std::atomic<int>> hechas(n);
      std::atomic<int> en_el_llamante{0};
      const std::thread::id llamante = std::this_thread::get_id();
      equipo.Lanzar(n, [&](size_t i) {
        hechas[i].fetch_add(1);
        if (std::this_thread::get_id() == llamante) en_el_llamante.fetch_add(1);
      });
      if (!con_ayudantes) {
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(hechas[i].load(), 1) << "done before Lanzar returns, piece " << i;
      }
      equipo.Esperar();
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(hechas[i].load(), 1) << hilos << " threads, step " << paso << ", piece " << i;
      if (con_ayudantes) {
        ASSERT_EQ(en_el_llamante.load(), 0) << "the caller's thread took a piece";
      }
      equipo.Esperar();  // nothing launched: returns at once
      std::atomic<int> repartidas{0};
      equipo.Repartir(n, [&](size_t) { repartidas.fetch_add(1); });
      ASSERT_EQ(repartidas.load(), static_cast<int>(n));
    }
  }
}

}  // namespace
}  // namespace outside
