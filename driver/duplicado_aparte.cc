#include "driver/duplicado_aparte.h"

#include <system_error>

#include "platform/cancel_signals.h"
#include "platform/files.h"
#include "platform/trap.h"

namespace {
void Duplicar(const DuplicadoAparte::Copias& copias, plat::FileSystem& fs) {
  for (const auto& [origen, destino] : copias) {
    try {
      plat::Quietly([&] { plat::CopyFileReplacing(origen, destino, fs); });
    } catch (...) {  // nothing of a copy for the record may end the run, or stop the next copy
    }
  }
}
}  // namespace

DuplicadoAparte::DuplicadoAparte(Copias copias, plat::FileSystem& fs) {
  try {
    plat::WorkerSignalMask mascara;  // cancels stay with the run's thread
    hilo_ = std::thread([copias, &fs] { Duplicar(copias, fs); });
  } catch (const std::system_error&) {
    Duplicar(copias, fs);
  }
}
