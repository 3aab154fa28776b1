/*
 * Exercises clsFicheroTemporal on real folders: creating, emptying and deleting a temporary file,
 * and what the object still holds after each step. The fixture points TMPDIR at a folder that
 * belongs to the test, so calls without a path land there, while otra is a second folder to pass
 * explicitly. The last tests put a FaultyFileSystem under the object to make a chosen system call
 * fail, and then look at the files, names and descriptors left over.
 */
#include "support/fichero_temporal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/carpeta_temporal.h"

namespace brindolf {
namespace {

// Runs with $TMPDIR set to a folder of its own, so that "the temporary folder" is observable.
class FicheroTemporalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* t = std::getenv("TMPDIR");
    // Copied at once, since the setenv below may invalidate the pointer; tenia_ tells an unset
    // variable from an empty one, which TearDown must restore differently.
    if (t) antiguo_ = t;
    tenia_ = t != nullptr;
    ::setenv("TMPDIR", tmp.ruta().c_str(), 1);
  }
  void TearDown() override {
    if (tenia_) ::setenv("TMPDIR", antiguo_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  static mode_t Modo(const std::string& p) {
    struct stat st;
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
  }
  CarpetaTemporal tmp, otra;
  std::string antiguo_;
  bool tenia_ = false;
};

TEST_F(FicheroTemporalTest, DefaultPrefixInTheTemporaryFolder) {
  clsFicheroTemporal t;
  EXPECT_FALSE(t.booCreado());
  EXPECT_EQ(t.strNF_Temporal(), "");
  std::string n = t.strCrear();
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(plat::ParentFolder(n), tmp.ruta());
  EXPECT_EQ(plat::Left(plat::FileNameOf(n), 3), "_$$");
  EXPECT_TRUE(plat::IsRegularFile(n));
  EXPECT_EQ(plat::FileSize(n), 0);
  EXPECT_EQ(Modo(n), 0600u);
  EXPECT_TRUE(t.booCreado());
  EXPECT_EQ(t.strNF_Temporal(), n);
  EXPECT_EQ(t.strPath(), tmp.ruta() + "/");
}

TEST_F(FicheroTemporalTest, PrefixesTakeThreeCharacters) {
  const std::pair<const char*, const char*> cases[] = {{"ZQJ", "ZQJ"}, {"KVRX", "KVR"}, {"W", "W"}};
  for (auto [pre, esperado] : cases) {
    clsFicheroTemporal t;
    std::string n = t.strCrear("", plat::Value(pre), plat::Value(int32_t{0}));
    ASSERT_FALSE(n.empty()) << pre;
    // The name is the prefix kept, six unique characters and ".tmp": a fourth prefix character
    // would make it one longer.
    const std::string nombre = plat::FileNameOf(n);
    EXPECT_EQ(plat::Left(nombre, static_cast<int64_t>(std::string(esperado).size())), esperado);
    // "KVRX" keeps 3, so 3 + 6 + 4 = 13 characters; "W" gives 11.
    EXPECT_EQ(nombre.size(), std::string(esperado).size() + 6 + 4) << nombre;
    EXPECT_EQ(plat::Right(nombre, 4), ".tmp") << nombre;
  }
}

TEST_F(FicheroTemporalTest, TwoNamesOneObjectBorrarDeletesOnlyTheLast) {
  clsFicheroTemporal t;
  std::string a = t.strCrear("", plat::Value("ZQJ"), plat::Value(int32_t{0}));
  // The second strCrear resets the object first, which drops the name in a but leaves its file on
  // disk.
  std::string b = t.strCrear("", plat::Value("WQZ"), plat::Value(int32_t{0}));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(t.strNF_Temporal(), b);
  t.Borrar();
  EXPECT_TRUE(plat::PathExists(a));
  EXPECT_FALSE(plat::PathExists(b));
  EXPECT_FALSE(t.booCreado());
  EXPECT_EQ(t.strNF_Temporal(), "");
  t.Borrar();  // nothing held: nothing happens
  EXPECT_TRUE(plat::PathExists(a));
}

TEST_F(FicheroTemporalTest, FolderIsFixedByTheFirstCall) {
  clsFicheroTemporal t;
  std::string a = t.strCrear(otra.ruta());
  ASSERT_EQ(plat::ParentFolder(a), otra.ruta());
  // strCrear takes its path argument only while the stored folder is blank, so this one is
  // ignored.
  std::string b = t.strCrear(tmp.ruta());
  EXPECT_EQ(plat::ParentFolder(b), otra.ruta());
}

TEST_F(FicheroTemporalTest, MissingFolderFailsAndForgetsTheEarlierName) {
  clsFicheroTemporal t;
  ASSERT_FALSE(t.strCrear().empty());
  t.strPath(tmp.Ruta("no/such"));
  // The reset comes before the folder check, so a failed call also loses the earlier name.
  EXPECT_EQ(t.strCrear(), "");
  EXPECT_FALSE(t.booCreado());
  EXPECT_EQ(t.strNF_Temporal(), "");
}

TEST_F(FicheroTemporalTest, NonZeroIndexFormsTheNameOnly) {
  clsFicheroTemporal t;
  // 0x1F prints as hexadecimal "1F" after the prefix cut to "ABC". With an index, booCreado()
  // means that a name is held, not that a file exists.
  std::string n = t.strCrear("", plat::Value("ABCD"), plat::Value(int32_t{0x1F}));
  EXPECT_EQ(n, tmp.ruta() + "/ABC1F.TMP");
  EXPECT_FALSE(plat::PathExists(n));
  EXPECT_TRUE(t.booCreado());
  EXPECT_EQ(t.strCrear("", plat::Value("A"), plat::Value("x")), "");  // not a number
  EXPECT_FALSE(t.booCreado());
}

TEST_F(FicheroTemporalTest, ReCrearEmptiesTheHeldFileOnly) {
  clsFicheroTemporal t;
  EXPECT_FALSE(t.booReCrear());
  std::string n = t.strCrear();
  plat::WriteWholeFile(n, "datos");  // replaced through a rename: no longer the file made
  // The held descriptor and the name now lead to different inodes, so the five bytes written must
  // stay.
  EXPECT_FALSE(t.booReCrear());
  EXPECT_EQ(plat::FileSize(n), 5);

  clsFicheroTemporal u;
  std::string m = u.strCrear();
  // Appending keeps the same inode, so here emptying is allowed.
  plat::AppendToFile(m, "datos");
  EXPECT_TRUE(u.booReCrear());
  EXPECT_EQ(plat::FileSize(m), 0);
  // A deleted file is not made again under its old name.
  ASSERT_EQ(::unlink(m.c_str()), 0);
  EXPECT_FALSE(u.booReCrear());
  EXPECT_FALSE(plat::PathExists(m));
}

TEST_F(FicheroTemporalTest, BorrarLeavesAFileThatReplacedTheName) {
  clsFicheroTemporal t;
  std::string n = t.strCrear();
  ASSERT_EQ(::unlink(n.c_str()), 0);
  // The object's open descriptor keeps the deleted inode in use, so the new file cannot get the
  // same number and pass for the old one.
  plat::WriteWholeFile(n, "de otro");
  t.Borrar();
  EXPECT_TRUE(plat::PathExists(n));
  EXPECT_FALSE(t.booCreado());
}

// A file that could not be made whole is not left behind, and the object holds no name.
TEST_F(FicheroTemporalTest, AFailedCreationLeavesNoFileAndNoName) {
  using Op = plat::FaultyFileSystem::Op;
  // The Open entry is for strCrear's reopening of the file that CreateTempFile has finished; when
  // that open fails, strCrear unlinks the file itself.
  const std::pair<Op, int> fallos[] = {
      {Op::MakeTemp, EMFILE}, {Op::Chmod, EPERM}, {Op::Close, EIO}, {Op::Open, ENFILE}};
  for (auto [op, err] : fallos) {
    plat::FaultyFileSystem fs;
    fs.Fail(op, 1, err);
    clsFicheroTemporal t(fs);
    EXPECT_EQ(t.strCrear(otra.ruta()), "") << static_cast<int>(op);
    EXPECT_FALSE(t.booCreado());
    EXPECT_TRUE(std::filesystem::is_empty(otra.ruta())) << static_cast<int>(op);
    EXPECT_EQ(fs.OpenCount(), 0u);
  }
}

TEST_F(FicheroTemporalTest, AFailedEmptyingOrDeletionIsReported) {
  using Op = plat::FaultyFileSystem::Op;
  const std::pair<Op, int> fallos[] = {{Op::Open, EACCES}, {Op::Truncate, EIO}, {Op::Close, EIO}};
  for (auto [op, err] : fallos) {
    plat::FaultyFileSystem fs;
    clsFicheroTemporal t(fs);
    const std::string n = t.strCrear(otra.ruta());
    ASSERT_FALSE(n.empty());
    plat::AppendToFile(n, "datos");
    // Armed after strCrear, so the fault falls on booReCrear. With Close the file has already been
    // emptied, yet the result is still false.
    fs.Fail(op, 1, err);
    EXPECT_FALSE(t.booReCrear()) << static_cast<int>(op);
    t.Borrar();
  }
  // A deletion that fails is ignored: the name is forgotten, the file stays.
  plat::FaultyFileSystem fs;
  clsFicheroTemporal t(fs);
  const std::string n = t.strCrear(otra.ruta());
  fs.Fail(Op::Unlink, 1, EROFS);
  t.Borrar();
  EXPECT_FALSE(t.booCreado());
  EXPECT_TRUE(plat::PathExists(n));
  // Borrar swallows the failed deletion and goes on to Reiniciar, which closes the descriptor.
  EXPECT_EQ(fs.OpenCount(), 0u);
}

}  // namespace
}  // namespace brindolf
