#include "platform/lines_ahead.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

using Op = FaultyFileSystem::Op;

// What the reader thread made of a line: its length, the thread it was made on and whether that
// thread kept the cancel signals blocked.
struct Hecho {
  size_t largo = 0;
  std::thread::id hilo;
  bool sin_senales = false;
};
using Adelantadas = LinesAhead<Hecho>;

auto Medir() {
  return [](Adelantadas::Line& l) {
    l.item.largo = l.text.size();
    l.item.hilo = std::this_thread::get_id();
    sigset_t mascara;
    pthread_sigmask(SIG_BLOCK, nullptr, &mascara);
    l.item.sin_senales = sigismember(&mascara, SIGINT) == 1 && sigismember(&mascara, SIGTERM) == 1;
  };
}

// How many of the process's threads bear the reader's name.
int Lectores() {
  int n = 0;
  for (const auto& hilo : std::filesystem::directory_iterator("/proc/self/task"))
    if (ReadWholeFile(hilo.path().string() + "/comm") == std::string(Adelantadas::kThreadName) + "\n") ++n;
  return n;
}

// "<n> " and then n x's: every line tells its place and is of another length than its neighbours.
std::string Fichero(size_t lineas, std::vector<std::string>& esperadas) {
  std::string contenido;
  for (size_t n = 0; n < lineas; ++n) {
    esperadas.push_back(std::to_string(n) + " " + std::string(n % 37, 'x'));
    contenido += esperadas.back() + (n % 3 == 0 ? "\r\n" : "\n");
  }
  return contenido;
}

// Every line in the file's order whatever the blocks' size and number, the items made off the
// taking thread (which keeps the cancel signals), then the end, asked again; and the same lines
// and items read on the taking thread, as where no thread can be started.
TEST(LinesAhead, GivesEveryLineInOrderThenTheEnd) {
  struct Caso {
    size_t lineas, por_bloque, bloques;
  } casos[] = {{0, 4, 2}, {1, 4, 2}, {4, 4, 2}, {8, 4, 2}, {9, 4, 2}, {1000, 1, 2}, {1000, 7, 3}, {5000, 512, 4}};
  for (const bool aparte : {true, false}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::to_string(c.lineas) + " lines, " + std::to_string(c.por_bloque) + " a block" +
                   (aparte ? "" : ", on the taking thread"));
      CarpetaTemporal dir;
      std::vector<std::string> esperadas;
      WriteWholeFile(dir.Ruta("d.txt"), Fichero(c.lineas, esperadas));
      Adelantadas lineas(std::make_unique<LineReader>(dir.Ruta("d.txt")), Medir(), c.por_bloque, c.bloques, aparte);
      std::vector<std::string> leidas;
      while (Adelantadas::Line* l = lineas.Next()) {
        EXPECT_EQ(l->item.largo, l->text.size());
        EXPECT_EQ(l->item.hilo != std::this_thread::get_id(), aparte);
        if (aparte) {
          EXPECT_TRUE(l->item.sin_senales);
        }
        leidas.push_back(l->text);
      }
      EXPECT_EQ(leidas, esperadas);
      EXPECT_EQ(lineas.Next(), nullptr);
    }
  }
}

// A line cut by the reader's limit comes cut, as the reader tells it.
TEST(LinesAhead, ALineCutByTheLimitComesCut) {
  CarpetaTemporal dir;
  WriteWholeFile(dir.Ruta("d.txt"), "abcdefghijklmno\r\nshort\n" + std::string(200000, 'x') + "\n0123456789");
  auto lector = std::make_unique<LineReader>(dir.Ruta("d.txt"));
  lector->LimitLineLength(10);
  Adelantadas lineas(std::move(lector), Medir(), 2, 2);
  std::vector<std::pair<std::string, bool>> leidas;
  while (Adelantadas::Line* l = lineas.Next()) leidas.emplace_back(l->text, l->cut);
  EXPECT_EQ(leidas, (std::vector<std::pair<std::string, bool>>{
                        {"abcdefghijk", true}, {"short", false}, {std::string(11, 'x'), true}, {"0123456789", false}}));
}

// A read that fails is raised after the very lines a reader on the taking thread gives before it
// raises, with the same description; nothing comes after it. The file spans several reads, and
// the first, a middle and the last read fail in turn.
TEST(LinesAhead, AReadFailureIsRaisedAtTheLineItStopsAt) {
  CarpetaTemporal dir;
  std::vector<std::string> esperadas;
  const std::string ruta = dir.Ruta("d.txt");
  WriteWholeFile(ruta, Fichero(20000, esperadas));  // about 460 KiB: eight reads of 64 KiB
  for (const auto& [lectura, aparte] : {std::pair{1, true}, {2, true}, {5, true}, {8, true}, {2, false}, {8, false}}) {
    SCOPED_TRACE("read " + std::to_string(lectura) + " fails" + (aparte ? "" : ", on the taking thread"));
    // As the reader alone gives them.
    FaultyFileSystem solo;
    solo.Fail(Op::Read, lectura, EIO);
    std::vector<std::string> antes;
    std::string error;
    try {
      LineReader r(ruta, solo);
      std::string linea;
      while (r.Next(linea)) antes.push_back(linea);
    } catch (const Failure& e) {
      error = e.what();
    }
    ASSERT_FALSE(error.empty());
    ASSERT_LT(antes.size(), esperadas.size());
    // Read ahead.
    FaultyFileSystem fs;
    fs.Fail(Op::Read, lectura, EIO);
    Adelantadas lineas(std::make_unique<LineReader>(ruta, fs), Medir(), 64, 3, aparte);
    std::vector<std::string> leidas;
    std::string fallo;
    try {
      while (Adelantadas::Line* l = lineas.Next()) leidas.push_back(l->text);
    } catch (const Failure& e) {
      fallo = e.what();
      EXPECT_EQ(e.system_error(), EIO);
    }
    EXPECT_EQ(leidas, antes);
    EXPECT_EQ(fallo, error);
    EXPECT_EQ(lineas.Next(), nullptr);
    EXPECT_EQ(fs.Calls(Op::Read), lectura);  // no read after the failed one
  }
}

// What the work on a line raises comes in that line's place, after the lines before it.
TEST(LinesAhead, AFailureOfTheWorkOnALineIsRaisedInItsPlace) {
  CarpetaTemporal dir;
  std::vector<std::string> esperadas;
  WriteWholeFile(dir.Ruta("d.txt"), Fichero(3000, esperadas));
  for (const bool aparte : {true, false}) {
    SCOPED_TRACE(aparte ? "read ahead" : "on the taking thread");
    Adelantadas lineas(
        std::make_unique<LineReader>(dir.Ruta("d.txt")),
        [](Adelantadas::Line& l) {
          if (l.text.rfind("1234 ", 0) == 0) Raise(kErrApplication, "the work failed");
        },
        100, 2, aparte);
    size_t leidas = 0;
    try {
      while (Adelantadas::Line* l = lineas.Next()) {
        EXPECT_EQ(l->text, esperadas[leidas]);
        ++leidas;
      }
      ADD_FAILURE() << "nothing raised";
    } catch (const Failure& e) {
      EXPECT_STREQ(e.what(), "the work failed");
    }
    EXPECT_EQ(leidas, 1234u);
    EXPECT_EQ(lineas.Next(), nullptr);
  }
}

// The reader fills the ring and waits for room; a stop then ends it: Stop returns with no line
// read past the ring's room, the file closed and the reader's thread gone, with or without a line
// taken first, and a reader only destroyed stops the same way.
TEST(LinesAhead, AStopEndsAReaderThatWaitsForRoom) {
  CarpetaTemporal dir;
  std::vector<std::string> esperadas;
  WriteWholeFile(dir.Ruta("d.txt"), Fichero(5000, esperadas));
  constexpr size_t kPorBloque = 10, kBloques = 3;
  for (const size_t tomadas : {0, 1, 15}) {
    for (const bool destruido : {false, true}) {
      SCOPED_TRACE(std::to_string(tomadas) + " taken" + (destruido ? ", destroyed" : ""));
      FaultyFileSystem fs;
      std::atomic<size_t> hechas{0};
      auto lineas = std::make_unique<Adelantadas>(
          std::make_unique<LineReader>(dir.Ruta("d.txt"), fs), [&](Adelantadas::Line&) { ++hechas; }, kPorBloque,
          kBloques);
      for (size_t n = 0; n < tomadas; ++n) ASSERT_EQ(lineas->Next()->text, esperadas[n]);
      // The ring, and again each block the taker gave back (not the one it takes from): then there
      // is no room.
      const size_t cabida = kPorBloque * (kBloques + (tomadas == 0 ? 0 : (tomadas - 1) / kPorBloque));
      while (hechas.load() < cabida) std::this_thread::yield();
      EXPECT_EQ(Lectores(), 1);
      if (destruido) lineas.reset();
      else lineas->Stop();
      EXPECT_EQ(hechas.load(), cabida);
      EXPECT_EQ(fs.OpenCount(), 0u);
      EXPECT_EQ(Lectores(), 0);
    }
  }
}

}  // namespace
}  // namespace plat
