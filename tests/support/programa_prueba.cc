/*
 * Runs the built program as a child process from a private copy of its build output and hands back
 * its exit status, error text and script log. The constructor fills a program folder and a
 * temporary folder under base_; tests then write their input with the Escribir methods and start a
 * run, and the Ejecutar variants differ only in the script and signals they pass to Lanzar. Runs
 * of one object share the paths of the script, error and log files, so two of them must not
 * overlap, and what a run left is read from its Resultado.
 */
#include "tests/support/programa_prueba.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// An empty value is refused like an unset one, because build / "valdrun" would then become a path
// relative to the working directory.
std::string CarpetaCompilacion() {
  const char* b = std::getenv("VALDRUN_BUILD_DIR");
  if (!b || !*b) throw std::runtime_error("VALDRUN_BUILD_DIR is not set");
  return b;
}

// A hard link avoids copying the binaries; where it cannot be made, for example across file
// systems, the file is copied, and a failure of that copy throws. A linked file shares its content
// with the build, so tests must not write into it.
void Enlazar(const fs::path& origen, const fs::path& destino) {
  std::error_code ec;
  fs::create_hard_link(origen, destino, ec);
  if (ec) fs::copy_file(origen, destino, fs::copy_options::overwrite_existing);
}

}  // namespace

ProgramaPrueba::ProgramaPrueba() {
  const fs::path build = CarpetaCompilacion();
  programa_ = base_.Ruta("programa");
  fs::create_directories(programa_);
  Enlazar(build / "valdrun", fs::path(programa_) / "valdrun");
  for (const auto& e : fs::directory_iterator(build)) {
    const std::string nombre = e.path().filename().string();
    // The search accepts ".so" anywhere in the name, so a versioned library such as libx.so.3 is
    // taken as well.
    if (e.is_regular_file() && nombre.find(".so") != std::string::npos) Enlazar(e.path(), fs::path(programa_) / nombre);
  }
  for (const char* sub : {"_PRN", "_WMF"})
    if (fs::exists(build / sub)) fs::copy(build / sub, fs::path(programa_) / sub, fs::copy_options::recursive);
  temporal_ = base_.Ruta("tmp");
  fs::create_directories(temporal_);
}

// Lists the top level only, in whatever order the file system gives, so a caller that compares
// several names has to sort them.
std::vector<std::string> ProgramaPrueba::FicherosTemporales() const {
  std::vector<std::string> nombres;
  for (const auto& e : fs::directory_iterator(temporal_)) nombres.push_back(e.path().filename().string());
  return nombres;
}

std::string ProgramaPrueba::Escribir(const std::string& nombre, const std::string& contenido) const {
  const std::string ruta = RutaDatos(nombre);
  fs::create_directories(fs::path(ruta).parent_path());
  plat::WriteWholeFile(ruta, contenido);
  return ruta;
}

// Lines come without line ends: {"UNIDAD=/x"} becomes "[PARAMETROS]\r\nUNIDAD=/x\r\n". An empty
// list leaves the section heading alone.
std::string ProgramaPrueba::EscribirParametros(const std::string& nombre, const std::vector<std::string>& lineas) const {
  std::string texto = "[PARAMETROS]\r\n";
  for (const auto& l : lineas) texto += l + "\r\n";
  return Escribir(nombre, texto);
}

// The folder itself stays, since later runs still receive it as TMPDIR.
void ProgramaPrueba::VaciarTemporal() const {
  for (const auto& e : fs::directory_iterator(temporal_)) fs::remove_all(e.path());
}

// Both folders are emptied first, so output found afterwards comes from the next run. The returned
// lines are ready for EscribirParametros.
std::vector<std::string> ProgramaPrueba::PrepararSalidas() const {
  for (const std::string& carpeta : {RutaUnidad(), RutaImpresora()}) {
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
  }
  return {"UNIDAD=" + RutaUnidad(), "IMPRESORA=" + RutaImpresora() + "/"};
}

// An empty script means no script at all: Lanzar gets an empty path and removes the script
// variables.
ProgramaPrueba::Resultado ProgramaPrueba::Ejecutar(const std::vector<std::string>& argumentos, const std::string& guion) const {
  return Lanzar(argumentos, guion.empty() ? "" : Escribir("guion.txt", guion));
}

// Unlike Ejecutar, an empty text still produces a script file, so the run is scripted and has a
// log path.
ProgramaPrueba::Resultado ProgramaPrueba::EjecutarGuionado(const std::vector<std::string>& argumentos,
                                                           const std::string& guion) const {
  return Lanzar(argumentos, Escribir("guion.txt", guion));
}

ProgramaPrueba::Resultado ProgramaPrueba::EjecutarConSenal(const std::vector<std::string>& argumentos, Punto punto,
                                                           int senal, const std::string& guion) const {
  return EjecutarConSenales(argumentos, {{punto, senal}}, guion);
}

ProgramaPrueba::Resultado ProgramaPrueba::EjecutarConSenales(const std::vector<std::string>& argumentos,
                                                             const std::vector<std::pair<Punto, int>>& envios,
                                                             const std::string& guion) const {
  // Stops and signals are built in the same order because Lanzar pairs them by position: the first
  // stop gets the first signal. A TrasCopiadas point with registros 3 adds "stop-at copied 3".
  std::string paradas;
  std::vector<int> senales;
  for (const auto& [punto, senal] : envios) {
    paradas += punto.tipo == Punto::Tipo::RutasIniciadas ? "stop-at routes\n"
               : punto.tipo == Punto::Tipo::TrasCopiadas ? "stop-at copied " + std::to_string(punto.registros) + "\n"
               : punto.tipo == Punto::Tipo::TrasPaginasCodigos
                   ? "stop-at barcode-pages " + std::to_string(punto.registros) + "\n"
                                                         : "stop-at records " + std::to_string(punto.registros) + "\n";
    senales.push_back(senal);
  }
  // The line break keeps the first stop-at from joining a last script line that has no line end.
  Resultado r = Lanzar(argumentos, Escribir("guion.txt", guion + "\n" + paradas), senales);
  // A timeout has already been reported by Lanzar, so it is not reported twice.
  if (!r.senal_enviada && !r.agotado)
    ADD_FAILURE() << "the run never reached every point of its signals (" << paradas << "); exit status " << r.estado;
  return r;
}

namespace {

std::string LineaDeOrden(const std::string& exe, const std::vector<std::string>& argumentos) {
  std::string linea = exe;
  for (const auto& a : argumentos) linea += " " + a;
  return linea;
}

}  // namespace

ProgramaPrueba::Resultado ProgramaPrueba::Lanzar(const std::vector<std::string>& argumentos, const std::string& ruta_guion,
                                                const std::vector<int>& senales) const {
  const std::string salida_error = base_.Ruta("stderr.txt");
  const std::string cuadros = base_.Ruta("cuadros.txt");
  std::string exe = programa_ + "/valdrun";
  // Without this, a run that writes no log would return the frames of the previous one.
  fs::remove(cuadros);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A process group of its own, so that a run that outlives its time is killed with whatever it
    // started.
    ::setpgid(0, 0);
    ::setenv("TMPDIR", temporal_.c_str(), 1);
    // The child inherits the test's environment, so script variables set there must be removed for
    // an unscripted run.
    if (!ruta_guion.empty()) {
      ::setenv("VALDRUN_SCRIPT", ruta_guion.c_str(), 1);
      ::setenv("VALDRUN_SCRIPT_LOG", cuadros.c_str(), 1);
    } else {
      ::unsetenv("VALDRUN_SCRIPT");
      ::unsetenv("VALDRUN_SCRIPT_LOG");
    }
    FILE* err = std::freopen(salida_error.c_str(), "w", stderr);
    FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)err;
    (void)in;
    // argv points into args and exe, so both must stay alive and unchanged until execv.
    std::vector<std::string> args = argumentos;
    std::vector<char*> argv;
    argv.push_back(exe.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here: the group exists whichever of the two runs first
  Resultado r;
  // Waits for the end of the run, polling so that the time limit holds. With a signal to send, a
  // stop of the run is its point: the signal is sent while it is stopped, then it goes on, and it
  // handles the signal before anything after the point.
  const auto fin = std::chrono::steady_clock::now() + limite_;
  // The pause doubles from 100 µs up to 5 ms, so short runs are noticed quickly and long ones are
  // not polled hard.
  auto pausa = std::chrono::microseconds(100);
  size_t enviadas = 0;
  int status = 0;
  for (;;) {
    // Stops are only reported when there are signals to send; otherwise a stopped run simply
    // reaches the time limit.
    const pid_t w = ::waitpid(pid, &status, WNOHANG | (senales.empty() ? 0 : WUNTRACED));
    if (w == pid && WIFSTOPPED(status)) {
      if (WSTOPSIG(status) == SIGSTOP) ++r.paradas;
      // Each stop is the point of the next signal.
      if (enviadas < senales.size() && WSTOPSIG(status) == SIGSTOP) {
        ::kill(pid, senales[enviadas++]);
        // True only once the last signal is out: with two signals, the first stop gives 1 of 2 and
        // leaves it false.
        r.senal_enviada = enviadas == senales.size();
      }
      ::kill(pid, SIGCONT);
      continue;
    }
    if (w == pid) break;
    if (w < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= fin) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      r.agotado = true;
      ADD_FAILURE() << LineaDeOrden(exe, argumentos) << " did not end within " << limite_.count() / 1000.0
                    << " s; it was killed with its process group";
      break;
    }
    std::this_thread::sleep_for(pausa);
    pausa = std::min<std::chrono::microseconds>(pausa * 2, std::chrono::milliseconds(5));
  }
  // A signal death is reported as 128 plus its number, so SIGKILL (9) gives 137; -1 is kept for a
  // timeout, and 127 also appears when execv fails.
  r.estado = r.agotado ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.error = plat::PathExists(salida_error) ? plat::ReadWholeFile(salida_error) : "";
  if (plat::IsRegularFile(cuadros)) r.cuadros = plat::ReadLines(cuadros);
  return r;
}
