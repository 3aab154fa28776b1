#include "platform/fd.h"

#include <fcntl.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

using Op = FaultyFileSystem::Op;

TEST(Fd, ClosesOnceThroughItsFileSystemWhereverItIsMoved) {
  CarpetaTemporal dir;
  WriteWholeFile(dir.Ruta("f.txt"), "x");
  FaultyFileSystem fs;
  {
    Fd a(fs, fs.Open(dir.Ruta("f.txt"), O_RDONLY | O_CLOEXEC, 0));
    ASSERT_TRUE(a.IsOpen());
    Fd b(std::move(a));
    Fd c(fs, fs.Open(dir.Ruta("f.txt"), O_RDONLY | O_CLOEXEC, 0));
    c = std::move(b);  // the descriptor c held is closed here
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ(fs.OpenCount(), 1u);
    Fd nada(fs, -1);  // a failed open holds nothing and closes nothing
  }
  EXPECT_EQ(fs.OpenCount(), 0u);
  EXPECT_EQ(fs.Calls(Op::Close), 2);

  // A released descriptor is the caller's to close.
  int suelto = -1;
  {
    Fd d(fs, fs.Open(dir.Ruta("f.txt"), O_RDONLY | O_CLOEXEC, 0));
    suelto = d.Release();
  }
  EXPECT_EQ(fs.OpenCount(), 1u);
  EXPECT_EQ(fs.Close(suelto), 0);
}

TEST(Fd, CloseGivesTheSystemsResultAndReleasesTheDescriptor) {
  CarpetaTemporal dir;
  WriteWholeFile(dir.Ruta("f.txt"), "x");
  FaultyFileSystem fs;
  fs.Fail(Op::Close, 1, EIO);
  Fd f(fs, fs.Open(dir.Ruta("f.txt"), O_RDONLY | O_CLOEXEC, 0));
  errno = 0;
  EXPECT_EQ(f.Close(), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(fs.OpenCount(), 0u);
  EXPECT_EQ(f.Close(), 0);  // nothing held: no second close
  EXPECT_EQ(fs.Calls(Op::Close), 1);
}

}  // namespace
}  // namespace plat
