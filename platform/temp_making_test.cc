// Temporary files being made while the run ends at once (a second SIGTERM): the end removes every
// one of them, also one that another thread is making at that moment, and no file is made after it.
// Each case runs in a child process, since an end cannot be undone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/failure.h"
#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/temp_spool.h"
#include "tests/support/carpeta_temporal.h"

namespace plat {
namespace {

void Dormir(int ms) {
  const timespec t{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&t, nullptr);
}

// Taken by the calling thread before raise() returns: two signals, never merged into one.
void TerminarDosVeces() {
  ::raise(SIGTERM);
  ::raise(SIGTERM);
}

// A file system whose making of a temporary file (or, with `reserva`, the exclusive open of a final
// name) tells that its file exists and then holds on 300 ms, or first runs `dentro` there.
struct Retenida : FaultyFileSystem {
  bool reserva = false;
  std::atomic<bool> hecho{false};
  std::function<void()> dentro;
  int MakeTemp(const std::string& name, int flags) override {
    const int fd = FaultyFileSystem::MakeTemp(name, flags);
    if (!reserva) Retener();
    return fd;
  }
  int Open(const std::string& path, int flags, mode_t mode) override {
    const int fd = FaultyFileSystem::Open(path, flags, mode);
    if (reserva && (flags & O_EXCL)) Retener();
    return fd;
  }
  void Retener() {
    hecho = true;
    if (dentro) dentro();
    Dormir(300);
  }
};

struct Fin {
  int estado = -1;  // the exit status, -1 when ended by a signal
  double segundos = 0;
};

// Runs `cuerpo` in a child process with the cancel signals installed; it exits 0 on its own.
Fin EnHijo(const std::function<void()>& cuerpo) {
  const auto antes = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    InstallCancelSignals(1);
    cuerpo();
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - antes;
  return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, d.count()};
}

// On a worker thread (cancel signals blocked, as the program's workers have them) while the main
// thread waits until its file exists, then is ended twice.
void EnTrabajador(Retenida& fs, const std::function<void()>& trabajo) {
  {
    WorkerSignalMask mascara;
    std::thread(trabajo).detach();
  }
  while (!fs.hecho) Dormir(1);
  TerminarDosVeces();
  Dormir(3000);
}

// A file made but not yet listed when the end comes: on another thread, whose making the end waits
// for, or on the thread the end itself runs on, which cannot go on (its file must already be listed,
// and the end must not wait for it). Either way nothing is left and the end comes soon.
TEST(TempMaking, AnEndRemovesTheFilesBeingMadeThen) {
  struct Caso {
    const char* nombre;
    std::function<void(const std::string&, Retenida&)> cuerpo;
  };
  const Caso casos[] = {
      {"a safe write begun on a worker",
       [](const std::string& d, Retenida& fs) {
         EnTrabajador(fs, [&] { AtomicFile f(d + "/salida.txt", fs); Dormir(3000); });
       }},
      {"a spool begun on a worker",
       [](const std::string& d, Retenida& fs) {
         EnTrabajador(fs, [&] { TempSpool s("ZQJ", d, fs); Dormir(3000); });
       }},
      {"a safe write begun on the thread that is ended",
       [](const std::string& d, Retenida& fs) {
         fs.dentro = TerminarDosVeces;
         AtomicFile f(d + "/salida.txt", fs);
         Dormir(3000);
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal dir;
    const Fin f = EnHijo([&] {
      Retenida fs;
      caso.cuerpo(dir.ruta(), fs);
    });
    EXPECT_EQ(f.estado, 143);
    EXPECT_EQ(dir.Nombres(), std::vector<std::string>{});
    EXPECT_LT(f.segundos, 0.9) << "the end waited for a making that could not go on";
  }
}

// A file given its final name by an exclusive create and a rename (a file system without hard
// links) when the end comes: the name holds either nothing or the whole file, never an empty one.
TEST(TempMaking, AFinalNameTakenWhileTheRunEndsHoldsTheWholeFile) {
  CarpetaTemporal dir;
  const Fin f = EnHijo([&] {
    Retenida fs;
    fs.reserva = true;
    fs.Fail(FaultyFileSystem::Op::Link, 1, EPERM, true);
    EnTrabajador(fs, [&] {
      AtomicFile a(dir.Ruta("borrador.txt"), fs);
      a.Write("contenido");
      a.CommitAsNew(dir.Ruta("nuevo.txt"));
      Dormir(3000);
    });
  });
  EXPECT_EQ(f.estado, 143);
  // The end waits for the name to be taken: the file is there, whole, and its temporary name gone.
  EXPECT_EQ(dir.Nombres(), std::vector<std::string>{"nuevo.txt"});
  if (PathExists(dir.Ruta("nuevo.txt"))) {
    EXPECT_EQ(ReadWholeFile(dir.Ruta("nuevo.txt")), "contenido");
  }
}

// Once an end has begun (it has walked the list and is about to exit) no temporary file is made.
TEST(TempMaking, NoFileIsMadeOnceTheEndHasBegun) {
  CarpetaTemporal dir;
  const Fin f = EnHijo([&] {
    CloseAndRemoveListedTempFiles();
    {
      WorkerSignalMask mascara;
      std::thread([&] { CreateTempFile("tarde", ".tmp", dir.ruta()); }).detach();
    }
    Dormir(300);
    ::_exit(dir.Nombres().empty() ? 0 : 1);
  });
  EXPECT_EQ(f.estado, 0) << "a file was made after the end began";
}

// A temporary file's name is chosen before the file is made: a name that turns out to be taken is
// given up (not left listed) for another; a folder where every name tried is taken refuses.
TEST(TempMaking, ATakenNameIsGivenUpForAnother) {
  CarpetaTemporal dir;
  const size_t antes = ListedTempFiles();
  FaultyFileSystem fs;
  fs.Fail(FaultyFileSystem::Op::MakeTemp, 1, EEXIST, false);
  const std::string t = CreateTempFile("otro", ".tmp", dir.ruta(), fs);
  EXPECT_EQ(fs.Calls(FaultyFileSystem::Op::MakeTemp), 2);
  EXPECT_EQ(dir.Nombres(), std::vector<std::string>{FileNameOf(t)});
  EXPECT_EQ(ListedTempFiles(), antes + 1);
  DeleteRegularFile(t);
  fs.Fail(FaultyFileSystem::Op::MakeTemp, 1, EEXIST, true);
  EXPECT_THROW(AtomicFile(dir.Ruta("salida.txt"), fs), Failure);
  EXPECT_EQ(ListedTempFiles(), antes);
  EXPECT_EQ(dir.Nombres(), std::vector<std::string>{});
}

}  // namespace
}  // namespace plat
