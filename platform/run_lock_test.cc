#include "platform/run_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

// Another run holds the folder: its own open of the lock file, locked.
TEST(RunLock, ASecondRunWaitsUpToTheBoundAndTakesTheFolderOnceItIsFree) {
  CarpetaTemporal dir;
  ExclusiveFile primero;
  RunLock segundo;
  ASSERT_EQ(primero.Open(dir.Ruta(RunLock::kFileName)), ExclusiveFile::Result::Ok);

  int llamadas = 0;
  const auto antes = std::chrono::steady_clock::now();
  EXPECT_EQ(segundo.Take(dir.ruta(), [&] { return ++llamadas > 0; }, 300ms), RunLock::Result::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - antes, 300ms);
  EXPECT_GE(llamadas, 2) << "told at the first refusal and at every new try";
  EXPECT_FALSE(segundo.Held());

  llamadas = 0;
  EXPECT_EQ(segundo.Take(dir.ruta(), [&] { return ++llamadas < 2; }, 10s), RunLock::Result::Stopped);
  EXPECT_EQ(llamadas, 2);

  // Released while the second waits: the second takes it within its bound.
  llamadas = 0;
  EXPECT_EQ(segundo.Take(dir.ruta(), [&] {
              if (++llamadas == 2) primero.DeleteAndClose();
              return true;
            }, 10s),
            RunLock::Result::Ok);
  EXPECT_TRUE(segundo.Held());
  segundo.Release();
  EXPECT_FALSE(PathExists(dir.Ruta(RunLock::kFileName))) << "the lock file goes with the lock";
}

// A folder this run holds already is taken at once, under the first hold: releasing the inner one
// leaves the folder held; another run is still refused.
TEST(RunLock, AFolderThisRunHoldsIsTakenAtOnceUnderTheFirstHold) {
  CarpetaTemporal dir;
  RunLock programa, destino;
  ASSERT_EQ(programa.Take(dir.ruta(), nullptr, 0ms), RunLock::Result::Ok);
  EXPECT_TRUE(PathExists(dir.Ruta(RunLock::kFileName)));
  EXPECT_EQ(destino.Take(dir.ruta() + "/.", nullptr, 0ms), RunLock::Result::Ok);
  EXPECT_TRUE(destino.Held());
  destino.Release();
  EXPECT_FALSE(destino.Held());
  EXPECT_TRUE(PathExists(dir.Ruta(RunLock::kFileName)));
  ExclusiveFile otra_corrida;
  EXPECT_EQ(otra_corrida.Open(dir.Ruta(RunLock::kFileName)), ExclusiveFile::Result::HeldByOther);
  programa.Release();
  EXPECT_FALSE(PathExists(dir.Ruta(RunLock::kFileName)));
  // Once the first hold is gone, the folder takes a lock of its own again.
  ASSERT_EQ(destino.Take(dir.ruta(), nullptr, 0ms), RunLock::Result::Ok);
  EXPECT_EQ(otra_corrida.Open(dir.Ruta(RunLock::kFileName)), ExclusiveFile::Result::HeldByOther);
}

TEST(RunLock, ALockFileLeftBehindIsTakenOverAndAMissingFolderFails) {
  CarpetaTemporal dir;
  WriteWholeFile(dir.Ruta(RunLock::kFileName), "");
  RunLock lock;
  EXPECT_EQ(lock.Take(dir.ruta(), nullptr, 0ms), RunLock::Result::Ok);
  lock.Release();
  EXPECT_EQ(lock.Take(dir.Ruta("no/such"), nullptr, 0ms), RunLock::Result::Failed);
  EXPECT_EQ(lock.error_number(), ENOENT);
  EXPECT_FALSE(lock.error().empty());
}

TEST(RunLock, TheBoundComesFromTheEnvironmentWhenItIsAWholeNumberOfSeconds) {
  struct Caso {
    const char* valor;
    std::chrono::milliseconds bound;
  };
  for (const Caso& c : {Caso{nullptr, 30s}, Caso{"5", 5s}, Caso{"0", 0s}, Caso{"3600", 3600s}, Caso{"3601", 30s},
                        Caso{"", 30s}, Caso{"-1", 30s}, Caso{"2s", 30s}, Caso{"99999", 30s}}) {
    if (c.valor) setenv("VALDRUN_LOCK_WAIT", c.valor, 1);
    else unsetenv("VALDRUN_LOCK_WAIT");
    EXPECT_EQ(RunLockWait(), c.bound) << (c.valor ? c.valor : "(unset)");
  }
  unsetenv("VALDRUN_LOCK_WAIT");
}

}  // namespace
}  // namespace plat
