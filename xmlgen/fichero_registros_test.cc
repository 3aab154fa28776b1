#include "fichero_registros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/temp_registry.h"
#include "temporales_prueba.h"

namespace quimbal {
namespace {

namespace fs = std::filesystem;

// Bytes that differ from one position to the next, so that a piece out of place shows.
std::string Bytes(size_t n, char semilla) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (semilla + i * 7 + i / 251) % 90);
  return s;
}

std::string Releer(clsFicheroRegistros& f, size_t i, std::vector<size_t>* trozos = nullptr) {
  std::string todo;
  EXPECT_TRUE(f.Leer(i, [&](std::string_view t) {
    if (trozos) trozos->push_back(t.size());
    todo.append(t);
    return true;
  }));
  return todo;
}

class RecordLinesFileTest : public ::testing::Test {
 protected:
  std::vector<fs::path> Temporales() const {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(dir.ruta + "/tmp")) v.push_back(e.path());
    return v;
  }
  CarpetaConTemporales dir;
};

// Blocks of every size around the piece size come back whole, in order and in pieces of at most
// 64 KiB, from one private temporary file that goes when the blocks are dropped.
TEST_F(RecordLinesFileTest, GivesEveryBlockBackWholeFromOnePrivateFile) {
  const size_t listados = plat::ListedTempFiles();
  const std::vector<size_t> tamanos = {5, 0, 65535, 65536, 65537, 200000, 1};
  std::vector<std::string> bloques;
  {
    clsFicheroRegistros f;
    for (size_t b = 0; b < tamanos.size(); ++b) {
      bloques.push_back(Bytes(tamanos[b], static_cast<char>(b)));
      // Written in pieces of uneven sizes, as record lines are.
      for (size_t desde = 0, paso = 1; desde < tamanos[b]; desde += paso, paso = paso * 3 + 1)
        f.Escribir(std::string_view(bloques.back()).substr(desde, paso));
      f.TerminarBloque();
    }
    ASSERT_EQ(f.Bloques(), tamanos.size());
    const auto temporales = Temporales();
    ASSERT_EQ(temporales.size(), 1u);
    struct stat st{};
    ASSERT_EQ(::stat(temporales[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(plat::ListedTempFiles(), listados + 1);
    for (size_t b = 0; b < tamanos.size(); ++b) {
      SCOPED_TRACE(tamanos[b]);
      std::vector<size_t> trozos;
      EXPECT_EQ(Releer(f, b, &trozos), bloques[b]);
      for (size_t t : trozos) EXPECT_LE(t, 64u * 1024u);
    }
    // A stop asked for by the reader is kept.
    int llamadas = 0;
    EXPECT_FALSE(f.Leer(5, [&](std::string_view) { return ++llamadas < 2; }));
    EXPECT_EQ(llamadas, 2);
    EXPECT_THROW(f.Leer(tamanos.size(), [](std::string_view) { return true; }), plat::Failure);
    f.Vaciar();
    EXPECT_EQ(f.Bloques(), 0u);
    EXPECT_TRUE(Temporales().empty());
    // After Vaciar the next block starts a new file.
    f.Escribir("x");
    f.TerminarBloque();
    EXPECT_EQ(Releer(f, 0), "x");
  }
  EXPECT_TRUE(Temporales().empty());
  EXPECT_EQ(plat::ListedTempFiles(), listados);
}

// An unfinished block is taken back, also once part of it reached the file; the blocks around it
// are untouched.
TEST_F(RecordLinesFileTest, TakesAnUnfinishedBlockBack) {
  for (const size_t tamano : {size_t{100}, size_t{400000}}) {  // held in the buffer, partly on the file
    SCOPED_TRACE(tamano);
    clsFicheroRegistros f;
    const std::string a = Bytes(70000, 'a'), b = Bytes(tamano, 'b'), c = Bytes(300, 'c');
    f.Escribir(a);
    f.TerminarBloque();
    f.Escribir(std::string_view(b).substr(0, tamano / 2));
    f.Escribir(std::string_view(b).substr(tamano / 2));
    f.DeshacerBloque();
    f.Escribir(c);
    f.TerminarBloque();
    ASSERT_EQ(f.Bloques(), 2u);
    EXPECT_EQ(Releer(f, 0), a);
    EXPECT_EQ(Releer(f, 1), c);
    EXPECT_EQ(fs::file_size(Temporales().at(0)), a.size() + c.size());
  }
}

// After a failed write (a full medium) the file never serves again: taking the block back, writing
// and reading all raise, so that a file short of a block is never read for whole. Dropping the
// blocks removes it and the next block starts a new file.
TEST_F(RecordLinesFileTest, AFailedWriteFailsTheFileForGood) {
  const size_t listados = plat::ListedTempFiles();
  plat::FaultyFileSystem sistema;
  clsFicheroRegistros f(sistema);
  const std::string a = Bytes(70000, 'a'), b = Bytes(400000, 'b');
  f.Escribir(a);
  f.TerminarBloque();
  sistema.Fail(plat::FaultyFileSystem::Op::Write, 1, ENOSPC);  // the next write, the one past the buffer
  f.Escribir(std::string_view(b).substr(0, 1000));  // gathered
  EXPECT_THROW(f.Escribir(std::string_view(b).substr(1000)), plat::Failure);
  EXPECT_THROW(f.DeshacerBloque(), plat::Failure);
  EXPECT_THROW(f.Escribir("c"), plat::Failure);
  EXPECT_THROW(f.TerminarBloque(), plat::Failure);
  EXPECT_THROW(f.Leer(0, [](std::string_view) { return true; }), plat::Failure);
  f.Vaciar();
  EXPECT_TRUE(Temporales().empty());
  EXPECT_EQ(plat::ListedTempFiles(), listados);
  f.Escribir("c");
  f.TerminarBloque();
  EXPECT_EQ(Releer(f, 0), "c");
}

// A file that cannot be cut back raises: the caller then knows the blocks are not whole.
TEST_F(RecordLinesFileTest, AFileThatCannotBeCutBackRaises) {
  plat::FaultyFileSystem sistema;
  clsFicheroRegistros f(sistema);
  f.Escribir(Bytes(300000, 'z'));  // past the buffer: on the file
  sistema.Fail(plat::FaultyFileSystem::Op::Truncate, 1, EIO);
  EXPECT_THROW(f.DeshacerBloque(), plat::Failure);
}

}  // namespace
}  // namespace quimbal
