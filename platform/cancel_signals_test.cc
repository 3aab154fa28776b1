#include "platform/cancel_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/temp_registry.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {


// Temporary files are listed while they exist as such: made by CreateTempFile or as the temporary
// name of a safe write, dropped when deleted, committed or discarded.
TEST(TempRegistry, ListsTemporaryFilesUntilTheyGoOrTakeTheirName) {
  CarpetaTemporal dir;
  const size_t antes = ListedTempFiles();
  const std::string t = CreateTempFile("reg", ".tmp", dir.ruta());
  EXPECT_EQ(ListedTempFiles(), antes + 1);
  {
    AtomicFile confirmado(dir.Ruta("final.txt"));
    AtomicFile descartado(dir.Ruta("otro.txt"));
    EXPECT_EQ(ListedTempFiles(), antes + 3);
    confirmado.Write("x");
    confirmado.Commit();
    EXPECT_EQ(ListedTempFiles(), antes + 2);
  }
  EXPECT_EQ(ListedTempFiles(), antes + 1);
  // An abrupt end removes what is still listed, and only that.
  RemoveListedTempFiles();
  EXPECT_FALSE(PathExists(t));
  EXPECT_TRUE(PathExists(dir.Ruta("final.txt")));
  DeleteRegularFile(t);  // already gone: still dropped
  EXPECT_EQ(ListedTempFiles(), antes);
}

// The list is walked by an abrupt end while another thread lists and drops files (a copy made on a
// thread of its own): a path dropped meanwhile is never unlinked from memory handed back, where the
// next text of that size (here the name of a file kept) is written. Each round lists and drops a
// name, then holds a kept file's name of the same length in a fresh buffer while the walks go on.
TEST(TempRegistry, AnEndWhileAnotherThreadDropsUnlinksNoOtherName) {
  CarpetaTemporal dir;
  const std::string guardado = dir.Ruta("guardado.txt");
  std::string temporal = guardado;
  temporal.replace(temporal.size() - 12, 12, "temporal.tmp");  // the same length: the same buffer size
  ASSERT_EQ(temporal.size(), guardado.size());
  // Made without a temporary name of its own, which the walks would remove.
  auto crear = [&] { ::close(::open(guardado.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)); };
  crear();
  std::atomic<bool> fin{false};
  std::atomic<int> perdidos{0};
  std::thread otro([&] {
    for (int i = 0; i < 200000; ++i) {
      ListTempFile(temporal);
      DropTempFile(temporal);
      char* texto = new char[guardado.size() + 1];
      std::memcpy(texto, guardado.c_str(), guardado.size() + 1);
      for (int k = 0; k < 50; ++k) std::atomic_signal_fence(std::memory_order_seq_cst);
      delete[] texto;
      if ((i & 1023) == 0 && !PathExists(guardado)) {
        ++perdidos;
        crear();
      }
    }
    fin = true;
  });
  while (!fin) RemoveListedTempFiles();
  otro.join();
  if (!PathExists(guardado)) ++perdidos;
  EXPECT_EQ(perdidos.load(), 0) << "a file never listed was removed";
}

struct Final {
  bool por_senal = false;
  int numero = 0;  // the signal, or the exit status
};

// A child process that installs the cancel signals, makes a temporary file and a half-written safe
// file in `carpeta`, receives `senales` and then waits; it exits 0 on its own after 3 s.
Final EjecutarHijo(const std::string& carpeta, const std::vector<int>& senales, unsigned gracia) {
  pid_t pid = ::fork();
  if (pid == 0) {
    InstallCancelSignals(gracia);
    CreateTempFile("hijo", ".tmp", carpeta);
    AtomicFile a_medias(carpeta + "/salida.txt");
    a_medias.Write(std::string(100000, 'x'));
    for (int s : senales) ::kill(::getpid(), s);
    ::sleep(3);
    ::_exit(TakeSignalledCancel() == CancelSignal::None ? 0 : 3);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  if (WIFSIGNALED(estado)) return {true, WTERMSIG(estado)};
  return {false, WEXITSTATUS(estado)};
}

// Told twice, or not done within the grace time after a forced cancel, the program ends at once with
// 128 + the signal and leaves none of its temporary files; told once, it goes on.
TEST(CancelSignals, AbruptEndsRemoveTheTemporaryFiles) {
  struct Caso {
    const char* nombre;
    std::vector<int> senales;
    int estado;
    bool quedan;  // the files are still there at the end (the child removed nothing itself)
  };
  const std::vector<Caso> casos = {
      {"Ctrl-C twice", {SIGINT, SIGINT}, 130, false},
      {"SIGTERM twice", {SIGTERM, SIGTERM}, 143, false},
      {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, 129, false},
      {"SIGHUP and a hang past the grace time", {SIGHUP}, 129, false},
      {"one Ctrl-C: a request", {SIGINT}, 3, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal dir;
    Final f = EjecutarHijo(dir.ruta(), caso.senales, 1);
    EXPECT_FALSE(f.por_senal);
    EXPECT_EQ(f.numero, caso.estado);
    EXPECT_EQ(dir.Nombres().empty(), !caso.quedan);
  }
}

// Threads started under a WorkerSignalMask never take a cancel signal: the kernel gives each one to
// a thread that checks for cancels. The starting thread gets its own mask back.
TEST(WorkerSignalMask, ThreadsStartedUnderItKeepTheCancelSignalsBlocked) {
  auto bloqueadas = [] {
    sigset_t actual;
    pthread_sigmask(SIG_BLOCK, nullptr, &actual);
    std::vector<int> b;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
      if (sigismember(&actual, sig)) b.push_back(sig);
    return b;
  };
  const std::vector<int> antes = bloqueadas();
  ASSERT_TRUE(antes.empty());
  std::vector<int> en_hilo, en_hilo_sin_mascara;
  {
    WorkerSignalMask mascara;
    std::thread([&] { en_hilo = bloqueadas(); }).join();
  }
  std::thread([&] { en_hilo_sin_mascara = bloqueadas(); }).join();
  EXPECT_EQ(en_hilo, (std::vector<int>{SIGINT, SIGTERM, SIGHUP, SIGALRM}));
  EXPECT_TRUE(en_hilo_sin_mascara.empty());
  EXPECT_EQ(bloqueadas(), antes);
}

}  // namespace
}  // namespace plat
