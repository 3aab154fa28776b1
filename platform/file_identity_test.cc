#include "platform/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/faulty_file_system.h"
#include "platform/fd.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// The name holds the open file only while its own entry is that file: not once it is removed,
// replaced by another file, or replaced by a link (even one that leads to the file).
TEST(FileIdentity, ANameHoldsTheOpenFileOnlyWhileItsEntryIsThatFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& other)> change;
    bool holds;
  } cases[] = {
      {"unchanged", [](const std::string&, const std::string&) {}, true},
      {"removed", [](const std::string& p, const std::string&) { fs::remove(p); }, false},
      {"replaced by another file", [](const std::string& p, const std::string& o) { fs::rename(o, p); }, false},
      {"replaced by a link to it",
       [](const std::string& p, const std::string& o) {
         fs::rename(p, o);
         fs::create_symlink(o, p);
       },
       false},
      {"another name of the same file",
       [](const std::string& p, const std::string& o) {
         fs::remove(o);
         fs::create_hard_link(p, o);
         fs::remove(p);
         fs::rename(o, p);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarpetaTemporal dir;
    const std::string path = dir.Ruta("held"), other = dir.Ruta("other");
    WriteWholeFile(path, "held");
    WriteWholeFile(other, "other");
    Fd fd(RealFileSystem(), ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.IsOpen());
    c.change(path, other);
    EXPECT_EQ(NameHoldsOpenFile(path, fd.get()), c.holds);
  }
}

// A file system that cannot tell (a failing stat) never lets a name pass for the held file.
TEST(FileIdentity, ANameThatCannotBeLookedAtDoesNotHoldTheFile) {
  CarpetaTemporal dir;
  const std::string path = dir.Ruta("held");
  WriteWholeFile(path, "held");
  Fd fd(RealFileSystem(), ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  for (const auto op : {FaultyFileSystem::Op::Lstat, FaultyFileSystem::Op::Fstat}) {
    FaultyFileSystem faulty;
    faulty.Fail(op, 1, EIO);
    EXPECT_FALSE(NameHoldsOpenFile(path, fd.get(), faulty)) << static_cast<int>(op);
    EXPECT_TRUE(NameHoldsOpenFile(path, fd.get(), faulty)) << static_cast<int>(op);  // the fault was once
  }
  EXPECT_FALSE(NameHoldsOpenFile(path, -1));
}

}  // namespace
}  // namespace plat
