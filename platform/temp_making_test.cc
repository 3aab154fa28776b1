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

// A file system whose call `en` (by default the making of a temporary file; Open stands for the
// exclusive create of a final name) tells that it is done and then holds on 300 ms, or first runs
// `dentro` there.
struct Retenida : FaultyFileSystem {
  using Op = FaultyFileSystem::Op;
  Op en = Op::MakeTemp;
  std::atomic<bool> hecho{false};
  std::function<void()> dentro;
  int MakeTemp(const std::string& name, int flags) override { return Tras(Op::MakeTemp, FaultyFileSystem::MakeTemp(name, flags)); }
  int Open(const std::string& path, int flags, mode_t mode) override {
    const int fd = FaultyFileSystem::Open(path, flags, mode);
    return (flags & O_EXCL) ? Tras(Op::Open, fd) : fd;
  }
  int Rename(const std::string& from, const std::string& to) override { return Tras(Op::Rename, FaultyFileSystem::Rename(from, to)); }
  int Link(const std::string& from, const std::string& to) override { return Tras(Op::Link, FaultyFileSystem::Link(from, to)); }
  int Tras(Op op, int resultado) {
    if (op == en) {
      hecho = true;
      if (dentro) dentro();
      Dormir(300);
    }
    return resultado;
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

// A file taking its final name when the end comes: by a rename (held after it, before the temporary
// name is dropped from the list), by a hard link (held before the temporary name goes), or, on a file
// system without hard links, by an exclusive create of the name and a rename (held between the two,
// which the end waits for, or, on the thread the end comes on, lets finish first). The name holds
// the whole file, and nothing else is left.
TEST(TempMaking, AFinalNameTakenWhileTheRunEndsHoldsTheWholeFile) {
  using Op = FaultyFileSystem::Op;
  struct Caso {
    const char* nombre;
    Op en;
    bool sin_enlaces;
    bool nuevo;       // CommitAsNew rather than Commit
    bool terminado;   // on the thread that is ended rather than on a worker
  };
  const Caso casos[] = {
      {"a rename", Op::Rename, false, false, false},
      {"a hard link", Op::Link, false, true, false},
      {"an exclusive create and a rename", Op::Open, true, true, false},
      {"a rename on the thread that is ended", Op::Rename, false, false, true},
      {"a hard link on the thread that is ended", Op::Link, false, true, true},
      {"an exclusive create and a rename on the thread that is ended", Op::Open, true, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal dir;
    const Fin f = EnHijo([&] {
      Retenida fs;
      fs.en = caso.en;
      if (caso.sin_enlaces) fs.Fail(Op::Link, 1, EPERM, true);
      auto trabajo = [&] {
        AtomicFile a(dir.Ruta(caso.nuevo ? "borrador.txt" : "nuevo.txt"), fs);
        a.Write("contenido");
        if (caso.nuevo) {
          a.CommitAsNew(dir.Ruta("nuevo.txt"));
        } else {
          a.Commit();
        }
        Dormir(3000);
      };
      if (caso.terminado) {
        fs.dentro = TerminarDosVeces;
        trabajo();
      } else {
        EnTrabajador(fs, trabajo);
      }
    });
    EXPECT_EQ(f.estado, 143);
    EXPECT_EQ(dir.Nombres(), std::vector<std::string>{"nuevo.txt"});
    if (PathExists(dir.Ruta("nuevo.txt"))) {
      EXPECT_EQ(ReadWholeFile(dir.Ruta("nuevo.txt")), "contenido");
    }
  }
}

// An end held back on its thread while a name is taken comes as soon as the step is done; one whose
// step hangs comes when the grace time runs out (1 s here), not after the step.
TEST(TempMaking, AnEndHeldBackForANameComesAfterItsStepOrAtTheGraceTime) {
  const Fin tras_el_paso = EnHijo([] {
    {
      EndAfterThisStep paso;
      TerminarDosVeces();
      Dormir(100);
    }
    ::_exit(0);  // the end did not come
  });
  EXPECT_EQ(tras_el_paso.estado, 143);
  const Fin colgado = EnHijo([] {
    EndAfterThisStep paso;
    TerminarDosVeces();
    Dormir(6000);
  });
  EXPECT_EQ(colgado.estado, 143);
  EXPECT_LT(colgado.segundos, 4.0) << "the end waited for a step that hung";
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
