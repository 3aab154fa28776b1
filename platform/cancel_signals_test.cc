#include "platform/cancel_signals.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/temp_registry.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

std::vector<std::string> Contenido(const std::string& carpeta) {
  std::vector<std::string> nombres;
  if (DIR* d = ::opendir(carpeta.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") nombres.push_back(e->d_name);
    ::closedir(d);
  }
  return nombres;
}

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
    EXPECT_EQ(Contenido(dir.ruta()).empty(), !caso.quedan);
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
