// TEMPORARY: the output routes (paper forms, diskette file, Internet submission) are not built yet.
// Until they are, each route operation makes no output, says so on standard error and fails, so
// that a run closes with "099" and never reports a filing that was not made.
#include <cstdio>

#include "driver/presentacion.h"

namespace {
bool RutaPendiente(const char* ruta) {
  std::fprintf(stderr, "valdrun: the %s output route is not built yet; no output was made\n", ruta);
  return false;
}
}  // namespace

bool clsPresentacion::booSeleccionarUnidad(bool& p_booCancelado) {
  p_booCancelado = false;
  return RutaPendiente("diskette");
}

bool clsPresentacion::booObtenerSalidas(pirolan::_clsGestorProgreso&, outside::clsProcesadorImpresion&, bool) {
  return RutaPendiente("paper");
}

bool clsPresentacion::booObtenerInternet(pirolan::_clsGestorProgreso&, outside::clsProcesadorImpresion&,
                                         outside::ColeccionErrores&) {
  return RutaPendiente("Internet");
}
