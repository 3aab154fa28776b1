#include "repartir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/memoria_escasa.h"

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

// Memory that runs out at any allocation of the caller's thread while the threads start never ends
// the program: the work either raises std::bad_alloc (as any allocation that fails) or is done
// whole, each piece once, by the threads that could be started.
TEST(Equipo, MemoryThatRunsOutWhileTheThreadsStartRaisesOrLeavesFewerThreads) {
  for (unsigned hilos : {2u, 6u}) {
    for (const bool guardado : {false, true}) {
      SCOPED_TRACE(std::to_string(hilos) + (guardado ? " threads kept" : " threads for one step"));
      bool alcanzada = true;
      for (long n = 1; alcanzada && n < 1000; ++n) {
        std::vector<std::atomic<int>> hechas(7);
        const std::function<void(size_t)> hacer = [&](size_t i) { hechas[i].fetch_add(1); };
        bool fallo = false;
        prueba::FallarAsignacion(n);
        try {
          if (guardado) {
            Equipo equipo(hilos);
            equipo.Repartir(hechas.size(), hacer);
          } else {
            Repartir(hechas.size(), hilos, hacer);
          }
        } catch (const std::bad_alloc&) {
          fallo = true;
        }
        alcanzada = prueba::AsignacionFallada();
        prueba::FallarAsignacion(0);
        if (fallo) {
          EXPECT_TRUE(alcanzada) << "raised with no allocation failed, allocation " << n;
        } else {
          for (size_t i = 0; i < hechas.size(); ++i) ASSERT_EQ(hechas[i].load(), 1) << "allocation " << n << ", piece " << i;
        }
      }
      EXPECT_FALSE(alcanzada) << "no allocation was let through";
    }
  }
}

}  // namespace
}  // namespace outside
