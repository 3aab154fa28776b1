#include "tests/support/programa_prueba.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

std::string CarpetaCompilacion() {
  const char* b = std::getenv("VALDRUN_BUILD_DIR");
  if (!b || !*b) throw std::runtime_error("VALDRUN_BUILD_DIR is not set");
  return b;
}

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
    if (e.is_regular_file() && nombre.find(".so") != std::string::npos) Enlazar(e.path(), fs::path(programa_) / nombre);
  }
  for (const char* sub : {"_PRN", "_WMF"})
    if (fs::exists(build / sub)) fs::copy(build / sub, fs::path(programa_) / sub, fs::copy_options::recursive);
  temporal_ = base_.Ruta("tmp");
  fs::create_directories(temporal_);
}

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

std::string ProgramaPrueba::EscribirParametros(const std::string& nombre, const std::vector<std::string>& lineas) const {
  std::string texto = "[PARAMETROS]\r\n";
  for (const auto& l : lineas) texto += l + "\r\n";
  return Escribir(nombre, texto);
}

void ProgramaPrueba::VaciarTemporal() const {
  for (const auto& e : fs::directory_iterator(temporal_)) fs::remove_all(e.path());
}

std::vector<std::string> ProgramaPrueba::PrepararSalidas() const {
  for (const std::string& carpeta : {RutaUnidad(), RutaImpresora()}) {
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
  }
  return {"UNIDAD=" + RutaUnidad(), "IMPRESORA=" + RutaImpresora() + "/"};
}

ProgramaPrueba::Resultado ProgramaPrueba::Ejecutar(const std::vector<std::string>& argumentos, const std::string& guion) const {
  return Lanzar(argumentos, guion.empty() ? "" : Escribir("guion.txt", guion));
}

ProgramaPrueba::Resultado ProgramaPrueba::EjecutarGuionado(const std::vector<std::string>& argumentos,
                                                           const std::string& guion) const {
  return Lanzar(argumentos, Escribir("guion.txt", guion));
}

ProgramaPrueba::Resultado ProgramaPrueba::Lanzar(const std::vector<std::string>& argumentos, const std::string& ruta_guion) const {
  const std::string salida_error = base_.Ruta("stderr.txt");
  const std::string cuadros = base_.Ruta("cuadros.txt");
  fs::remove(cuadros);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setenv("TMPDIR", temporal_.c_str(), 1);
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
    std::vector<std::string> args = argumentos;
    std::string exe = programa_ + "/valdrun";
    std::vector<char*> argv;
    argv.push_back(exe.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Resultado r;
  r.estado = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.error = plat::PathExists(salida_error) ? plat::ReadWholeFile(salida_error) : "";
  if (plat::IsRegularFile(cuadros)) r.cuadros = plat::ReadLines(cuadros);
  return r;
}
