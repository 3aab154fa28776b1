/*
 * Checks clsCompresor on real files in a temporary folder: the contents of a good archive as unzip
 * sees them, failures injected through plat::FaultyFileSystem, refused input, and a child process
 * ended in the middle of writing. The failure tests first put an "older" archive at the
 * destination, or list the folder afterwards, to show that a failed run changes nothing and leaves
 * nothing behind.
 */
#include "outside/compresor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/cancel_signals.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "tests/support/carpeta_temporal.h"

namespace outside {
namespace {

namespace fs = std::filesystem;

// Returns what the command prints on standard output. A non-zero exit adds "<failed>", so
// comparing the text also checks the exit status.
std::string Salida(const std::string& orden) {
  std::string out;
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return "<no run>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (pclose(p) != 0) out += "<failed>";
  return out;
}

class CompresorTest : public ::testing::Test {
 protected:
  CarpetaTemporal carpeta;
  // Initialised from carpeta, so it must stay declared after it.
  const std::string dir = carpeta.ruta();
};

TEST_F(CompresorTest, ArchiveHoldsTheAddedFilesUnchanged) {
  ASSERT_EQ(std::system("command -v unzip >/dev/null 2>&1"), 0) << "unzip is not installed (scripts/install-deps.sh)";
  std::string contenido;
  // The lone 0xD1 byte is not valid UTF-8 and the lines end in CRLF, so any text conversion on the
  // way would show up in the comparison.
  for (int i = 0; i < 20000; ++i) contenido += "<CMP ID='" + std::to_string(i) + "'>\xD1</CMP>\r\n";
  std::ofstream(dir + "/sobre.tmp", std::ios::binary) << contenido;
  std::ofstream(dir + "/otro", std::ios::binary) << "x";
  clsCompresor c;
  ASSERT_TRUE(c.AgregarFichero(dir + "/sobre.tmp", "envio.xml"));
  ASSERT_TRUE(c.AgregarFichero(dir + "/otro"));
  ASSERT_TRUE(c.booComprimir(dir + "/envio.zip"));
  // Proves that the entries are deflated: stored as they are, they would take more than the full
  // size.
  EXPECT_LT(plat::FileSize(dir + "/envio.zip"), static_cast<int64_t>(contenido.size()) / 4);
  // Entries are listed in the order they were added, and "otro" got its name from its path.
  EXPECT_EQ(Salida("unzip -Z1 '" + dir + "/envio.zip'"), "envio.xml\notro\n");
  EXPECT_EQ(Salida("unzip -p '" + dir + "/envio.zip' envio.xml"), contenido);
  int ficheros = 0;
  for (auto& e : fs::directory_iterator(dir)) ficheros += e.is_regular_file();
  EXPECT_EQ(ficheros, 3);  // no temporary file left beside the archive
}

TEST_F(CompresorTest, AnArchiveThatCannotReachTheMediumOrItsNameFails) {
  using Op = plat::FaultyFileSystem::Op;
  std::ofstream(dir + "/bueno", std::ios::binary) << "x";
  std::ofstream(dir + "/envio.zip", std::ios::binary) << "older";
  // One failure for each step of the write, in the order booComprimir reaches them. The error text
  // must carry the system's message for that very code.
  for (auto [op, err] : {std::pair{Op::MakeTemp, EMFILE}, std::pair{Op::Write, ENOSPC}, std::pair{Op::Fsync, EIO},
                         std::pair{Op::Close, EIO}, std::pair{Op::Rename, EXDEV}}) {
    plat::FaultyFileSystem fs;
    fs.Fail(op, 1, err);
    // Declared after fs, so it is destroyed first and the faulty file system is no longer
    // installed when fs goes away.
    plat::ScopedFileSystem con_fs(fs);
    clsCompresor c;
    ASSERT_TRUE(c.AgregarFichero(dir + "/bueno"));
    EXPECT_FALSE(c.booComprimir(dir + "/envio.zip")) << static_cast<int>(op);
    EXPECT_NE(c.strError().find(plat::SystemErrorText(err)), std::string::npos) << c.strError();
    EXPECT_EQ(plat::ReadWholeFile(dir + "/envio.zip"), "older");
    std::set<std::string> nombres;
    for (auto& e : fs::directory_iterator(dir)) nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, (std::set<std::string>{"bueno", "envio.zip"})) << static_cast<int>(op);
    // The descriptor must be given back on each failure path, including the one where closing it
    // is what failed.
    EXPECT_EQ(fs.OpenCount(), 0u);
  }
}

TEST_F(CompresorTest, AFileThatCouldNotBeAddedFailsTheArchive) {
  std::ofstream(dir + "/bueno", std::ios::binary) << "x";
  std::ofstream(dir + "/envio.zip", std::ios::binary) << "older";
  struct Caso {
    // A path that does not exist, a folder and a device: none is a regular file.
    std::string ruta;
  } casos[] = {{dir + "/missing"}, {dir}, {"/dev/null"}};
  for (const Caso& k : casos) {
    clsCompresor c;
    // With one good file queued, the failure below comes from the refused file and not from an
    // empty list.
    EXPECT_TRUE(c.AgregarFichero(dir + "/bueno"));
    EXPECT_FALSE(c.AgregarFichero(k.ruta)) << k.ruta;
    EXPECT_FALSE(c.booComprimir(dir + "/envio.zip")) << k.ruta;
    EXPECT_FALSE(c.strError().empty());
    EXPECT_EQ(plat::ReadWholeFile(dir + "/envio.zip"), "older");
  }
  clsCompresor vacio;
  EXPECT_FALSE(vacio.booComprimir(dir + "/envio.zip"));
  clsCompresor repetido;
  EXPECT_TRUE(repetido.AgregarFichero(dir + "/bueno", "a"));
  EXPECT_FALSE(repetido.AgregarFichero(dir + "/bueno", "a"));
  EXPECT_FALSE(repetido.booComprimir(dir + "/envio.zip"));
  clsCompresor sinCarpeta;
  // Adding works, as the destination is not known yet; the failure comes when the temporary file
  // is created in a folder that does not exist.
  EXPECT_TRUE(sinCarpeta.AgregarFichero(dir + "/bueno"));
  EXPECT_FALSE(sinCarpeta.booComprimir(dir + "/no/such/envio.zip"));
}

// Ended at once (a second SIGTERM) while the archive is being written: nothing of it is left beside
// the files it was made of, as no file is written but the run's own listed temporary one.
TEST_F(CompresorTest, AnArchiveWrittenWhenTheRunEndsLeavesNoFile) {
  {
    std::ofstream grande(dir + "/sobre.xml", std::ios::binary);
    // Fixed non-zero seed of a xorshift generator: the digits are the same on each run and
    // compress poorly. From zero it would yield only zeros.
    uint64_t x = 88172645463325252ULL;
    std::string linea;
    for (int i = 0; i < 100000; ++i) {  // some 4 MB that deflate takes a while over
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      linea = "<R N='" + std::to_string(i) + "' V='" + std::to_string(x) + "'/>\r\n";
      grande << linea;
    }
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Done in the child, so the test process keeps its own signal handling.
    plat::InstallCancelSignals(1);
    std::thread([&] {  // ends the run once a file other than the source has bytes in it
      for (;;) {
        for (auto& e : fs::directory_iterator(dir))
          if (e.path().filename() != "sobre.xml" && e.is_regular_file() && e.file_size() > 0) {
            ::raise(SIGTERM);  // taken by this thread at once: two signals, never merged into one
            ::raise(SIGTERM);
            return;
          }
        std::this_thread::yield();
      }
    }).detach();
    // The results are ignored: if the archive is finished before the signals come, the child exits
    // with 0 and the status check below fails.
    clsCompresor c;
    c.AgregarFichero(dir + "/sobre.xml", "envio.xml");
    c.booComprimir(dir + "/envio.zip");
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  // 143 is 128 + 15, the usual exit status for SIGTERM. The child must exit with it by itself, not
  // be killed by the signal.
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 143) << "the run was not ended while it wrote: " << estado;
  EXPECT_EQ(carpeta.Nombres(), std::vector<std::string>{"sobre.xml"});
}

}  // namespace
}  // namespace outside
