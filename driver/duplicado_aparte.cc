#include "driver/duplicado_aparte.h"

#include <system_error>

#include "platform/cancel_signals.h"
#include "platform/files.h"
#include "platform/trap.h"

namespace {
void Duplicar(const std::string& origen, const std::string& destino, plat::FileSystem& fs) {
  try {
    plat::Quietly([&] { plat::CopyFileReplacing(origen, destino, fs); });
  } catch (...) {  // nothing of a copy for the record may end the run
  }
}
}  // namespace

DuplicadoAparte::DuplicadoAparte(const std::string& origen, const std::string& destino, plat::FileSystem& fs) {
  try {
    plat::WorkerSignalMask mascara;  // cancels stay with the run's thread
    hilo_ = std::thread([origen, destino, &fs] { Duplicar(origen, destino, fs); });
  } catch (const std::system_error&) {
    Duplicar(origen, destino, fs);
  }
}
