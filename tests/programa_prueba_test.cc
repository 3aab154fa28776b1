// The whole-program harness itself: a run that outlives its time limit fails the test, killed,
// instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/presentacion_prueba.h"

namespace {

TEST(ProgramaPrueba, ARunPastItsTimeLimitIsKilledAndFailsTheTest) {
  Lineas l;
  ASSERT_TRUE(l.cargado());
  Ejecucion run;
  run.programa().LimiteTiempo(std::chrono::milliseconds(500));
  // The run stops itself after its first record and nobody lets it go on.
  Resultado r;
  EXPECT_NONFATAL_FAILURE(r = run.EjecutarConParametros(Presentador(l, 2, 4), {}, "stop-at records 1\n"),
                          "did not end within 0.5 s");
  EXPECT_EQ(r.estado, -1);
}

}  // namespace
