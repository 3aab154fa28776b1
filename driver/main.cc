// valdrun PARAMETER_FILE: validates a data file of declarations and produces the filing.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cls_main.h"
#include "platform/cancel_signals.h"
#include "platform/context.h"
#include "platform/scripted_port.h"
#include "presentation/salidas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: valdrun PARAMETER_FILE\n");
    return 64;
  }
  plat::InstallCancelSignals();
  // The run's context: the machine, with the terminal as its user port unless whole-program tests
  // answer the program's questions from a script.
  plat::Context contexto;
  std::unique_ptr<plat::ScriptedPort> guion;
  try {
    if (const char* ruta = std::getenv("VALDRUN_SCRIPT"); ruta && *ruta) {
      guion = plat::ScriptedPort::LoadScript(ruta);
      if (const char* log = std::getenv("VALDRUN_SCRIPT_LOG"); log && *log) guion->log_path = log;
      contexto.set_port(guion.get());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "valdrun: %s\n", e.what());
    return 2;
  }

  FinRun fin = FinRun::SinIniciar;
  try {
    auto driver = std::make_unique<clsMain>(argv[1], contexto, salidas::CrearSalidas);
    auto progreso = pirolan::CrearGestorProgreso();
    driver->booRealizarDeclaraciones(*progreso);
    fin = driver->fin();
    progreso.reset();
    driver.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "valdrun: %s\n", e.what());
  }
  return EstadoSalida(fin);
}
