// Runs that share a program folder and a diskette destination: one run at a time works in each, a
// second one waits (bounded) and then runs whole, and a folder held past the bound fails the run
// clearly without touching another run's files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/run_lock.h"
#include "platform/text.h"
#include "tests/support/presentacion_prueba.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One presentation in a folder of its own in the data folder: its parameter, data and error files.
struct Presentacion {
  std::string carpeta, parametros, datos, errores, presentador;
};

// The bundled sample and a small presentation of another presenter, both filing into `unidad`.
std::vector<Presentacion> DosPresentaciones(ProgramaPrueba& p, const std::string& unidad) {
  Presentacion a{p.RutaDatos("a"), "", "", "", "ASESORIA FISCAL ABANDO SL"};
  fs::create_directories(a.carpeta + "/impresos");
  a.datos = a.carpeta + "/datos.193";
  fs::copy_file(FuenteProyecto() + "/samples/datos.193", a.datos);
  Presentacion b{p.RutaDatos("b"), "", "", "", "GESTORIA NORTE SA"};
  fs::create_directories(b.carpeta + "/impresos");
  Lineas l;
  std::string datos;
  for (const std::string& linea : Presentador(l, 2, 3) + Registros(l, {"B12345674", "1930000000001", {100000, 50000}, {}}) +
                                      Registros(l, {"A58818501", "1930000000002", {20000}, {}}))
    datos += linea + "\r\n";
  b.datos = p.Escribir("b/datos.txt", datos);
  for (Presentacion* x : {&a, &b}) {
    x->errores = x->carpeta + "/errores.txt";
    x->parametros = p.EscribirParametros(fs::path(x->carpeta).filename().string() + "/parametros.ini",
                                         {"F_DATOS=" + x->datos, "F_ERRORES=" + x->errores, "IDIOMA=C",
                                          "IMPRESORA=impresos/", "COP_ADM=1", "COP_INT=1", "UNIDAD=" + unidad});
  }
  return {a, b};
}

// valdrun started on its own (not through the harness, which runs one at a time), unattended, with
// its standard error in a file and a temporary folder of its own.
class Corrida {
 public:
  Corrida(const ProgramaPrueba& p, const std::string& parametros, const std::string& nombre)
      : error_(p.RutaDatos(nombre + ".stderr")), temporal_(p.RutaDatos(nombre + ".tmp")) {
    fs::create_directories(temporal_);
    const std::string exe = p.carpeta_programa() + "/valdrun";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("TMPDIR", temporal_.c_str(), 1);
      ::unsetenv("VALDRUN_SCRIPT");
      if (!std::freopen(error_.c_str(), "w", stderr) || !std::freopen("/dev/null", "r", stdin)) ::_exit(126);
      ::execl(exe.c_str(), exe.c_str(), parametros.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Corrida() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, waited for up to a bound (killed past it: -1).
  int Esperar() {
    const auto limite = std::chrono::steady_clock::now() + 120s;
    int estado = 0;
    while (::waitpid(pid_, &estado, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limite) return -1;
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  }
  std::string Error() const { return plat::IsRegularFile(error_) ? plat::ReadWholeFile(error_) : ""; }
  bool Dice(const std::string& texto) const { return Error().find(texto) != std::string::npos; }
  bool TemporalVacio() const { return fs::is_empty(temporal_); }

 private:
  std::string error_, temporal_;
  pid_t pid_ = -1;
};

// Waits, bounded, until `condicion` holds.
bool Hasta(const std::function<bool()>& condicion) {
  for (auto limite = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < limite;) {
    if (condicion()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condicion();
}

std::string EnEsperaPrograma() { return plat::ToUtf8(Mensaje("309", "MEN")); }

// The program folder is held (as by a run at work) while two runs start on it and on one diskette
// destination; once it is free they run one after the other, each whole, and the folder's copies and
// the destination's volume are those of the run that came last.
TEST(Concurrency, TwoRunsOnOneProgramFolderAndOneDestinationRunOneAfterTheOther) {
  ProgramaPrueba p;
  const std::string unidad = p.RutaDatos("disco");
  fs::create_directories(unidad);
  const auto presentaciones = DosPresentaciones(p, unidad);

  plat::RunLock otra;
  ASSERT_EQ(otra.Take(p.carpeta_programa(), nullptr, 0ms), plat::RunLock::Result::Ok);
  std::vector<std::unique_ptr<Corrida>> corridas;
  for (size_t i = 0; i < 2; ++i)
    corridas.push_back(std::make_unique<Corrida>(p, presentaciones[i].parametros, "corrida" + std::to_string(i)));
  for (auto& c : corridas) ASSERT_TRUE(Hasta([&] { return c->Dice(EnEsperaPrograma()); })) << c->Error();
  otra.Release();

  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(presentaciones[i].presentador);
    EXPECT_EQ(corridas[i]->Esperar(), 0) << corridas[i]->Error();
    EXPECT_TRUE(corridas[i]->TemporalVacio());
    const auto entradas = LeerErrores(presentaciones[i].errores);
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(entradas[0].codigo, "094");
    EXPECT_NE(entradas[0].texto.find(presentaciones[i].datos), std::string::npos) << "its own data file";
    EXPECT_EQ(entradas[1].codigo, "098");
    EXPECT_EQ(std::distance(fs::directory_iterator(presentaciones[i].carpeta + "/impresos"), fs::directory_iterator()), 3);
  }

  // The run that came last waited for the other one's output too: it took the destination second.
  const std::string volumen = plat::ReadWholeFile(unidad + "/RC2003");
  const size_t ultima = volumen.find(presentaciones[0].presentador) != std::string::npos ? 0 : 1;
  SCOPED_TRACE("last: " + presentaciones[ultima].presentador);
  EXPECT_NE(volumen.find(presentaciones[ultima].presentador), std::string::npos);
  EXPECT_EQ(volumen.find(presentaciones[1 - ultima].presentador), std::string::npos) << "volumes mixed";
  EXPECT_EQ(volumen.substr(volumen.size() - 2), "\r\n");
  std::vector<std::string> nombres;
  for (const auto& f : fs::directory_iterator(unidad)) nombres.push_back(f.path().filename().string());
  EXPECT_EQ(nombres, std::vector<std::string>{"RC2003"});

  const Presentacion& u = presentaciones[ultima];
  EXPECT_EQ(plat::ReadWholeFile(p.carpeta_programa() + "/KVRPAR.TXT"), plat::ReadWholeFile(u.parametros));
  EXPECT_EQ(plat::ReadWholeFile(p.carpeta_programa() + "/KVRDAT.TXT"), plat::ReadWholeFile(u.datos));
  EXPECT_EQ(plat::ReadWholeFile(p.carpeta_programa() + "/KVRERR.TXT"), plat::ReadWholeFile(u.errores));
  EXPECT_FALSE(plat::PathExists(p.carpeta_programa() + "/" + plat::RunLock::kFileName));
}

// A folder that another run holds past the bound: the program folder fails start-up (exit status 2,
// one line naming the step and the reason) before the earlier error file or any copy is touched;
// the diskette destination fails the output (closing "304" and "099") and leaves its volume alone.
TEST(Concurrency, AFolderHeldPastTheBoundFailsTheRunClearlyAndTouchesNothing) {
  ProgramaPrueba p;
  const std::string unidad = p.RutaDatos("disco");
  fs::create_directories(unidad);
  const Presentacion b = DosPresentaciones(p, unidad)[1];
  ::setenv("VALDRUN_LOCK_WAIT", "1", 1);
  {
    SCOPED_TRACE("program folder");
    plat::WriteWholeFile(b.errores, "de la corrida anterior\r\n");
    plat::WriteWholeFile(p.carpeta_programa() + "/KVRPAR.TXT", "de la otra corrida\r\n");
    plat::RunLock otra;
    ASSERT_EQ(otra.Take(p.carpeta_programa(), nullptr, 0ms), plat::RunLock::Result::Ok);
    auto r = p.EjecutarGuionado({b.parametros});
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.error.find("start-up failed at step 11"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("in use by another run"), std::string::npos) << r.error;
    ASSERT_FALSE(r.cuadros.empty());
    EXPECT_NE(r.cuadros.front().find(Mensaje("309", "MEN") + ": " + p.carpeta_programa()), std::string::npos)
        << r.cuadros.front();
    EXPECT_EQ(plat::ReadWholeFile(b.errores), "de la corrida anterior\r\n");
    EXPECT_EQ(plat::ReadWholeFile(p.carpeta_programa() + "/KVRPAR.TXT"), "de la otra corrida\r\n");
    EXPECT_TRUE(p.FicherosTemporales().empty());
  }
  {
    SCOPED_TRACE("diskette destination");
    plat::WriteWholeFile(unidad + "/RC2003", "de la otra corrida\r\n");
    plat::RunLock otra;
    ASSERT_EQ(otra.Take(unidad, nullptr, 0ms), plat::RunLock::Result::Ok);
    auto r = p.EjecutarGuionado({b.parametros});
    EXPECT_EQ(r.estado, 1) << r.error;
    const auto entradas = LeerErrores(b.errores);
    ASSERT_EQ(entradas.size(), 3u);
    EXPECT_EQ(entradas[1].codigo, "304");
    EXPECT_EQ(entradas[2].codigo, "099");
    EXPECT_EQ(plat::ReadWholeFile(unidad + "/RC2003"), "de la otra corrida\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(b.carpeta + "/impresos"), fs::directory_iterator()), 0);
    EXPECT_TRUE(p.FicherosTemporales().empty());
  }
  ::unsetenv("VALDRUN_LOCK_WAIT");
}

// A run whose diskette destination is its own program folder holds that folder already: it writes
// its volume there without waiting for itself.
TEST(Concurrency, ARunFilingIntoItsOwnProgramFolderDoesNotWaitForItself) {
  ProgramaPrueba p;
  const Presentacion b = DosPresentaciones(p, p.carpeta_programa())[1];
  ::setenv("VALDRUN_LOCK_WAIT", "1", 1);
  auto r = p.EjecutarGuionado({b.parametros});
  ::unsetenv("VALDRUN_LOCK_WAIT");
  EXPECT_EQ(r.estado, 0) << r.error;
  const auto entradas = LeerErrores(b.errores);
  ASSERT_FALSE(entradas.empty());
  EXPECT_EQ(entradas.back().codigo, "098");
  EXPECT_NE(plat::ReadWholeFile(p.carpeta_programa() + "/RC2003").find(b.presentador), std::string::npos);
  EXPECT_FALSE(plat::PathExists(p.carpeta_programa() + "/" + plat::RunLock::kFileName));
}

}  // namespace
