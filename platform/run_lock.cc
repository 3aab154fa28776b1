#include "platform/run_lock.h"

#include <cstdlib>
#include <thread>

#include "platform/text.h"

namespace plat {

std::chrono::milliseconds RunLockWait() {
  constexpr std::chrono::milliseconds kPorDefecto = std::chrono::seconds(30);
  const char* valor = std::getenv("VALDRUN_LOCK_WAIT");
  if (!valor || !*valor || !AllDigits(valor) || std::string_view(valor).size() > 4) return kPorDefecto;
  const int segundos = std::atoi(valor);
  return segundos <= 3600 ? std::chrono::milliseconds(segundos * 1000LL) : kPorDefecto;
}

RunLock::Result RunLock::Take(const std::string& folder, const std::function<bool()>& waiting,
                              std::chrono::milliseconds bound) {
  constexpr std::chrono::milliseconds kPaso(100);
  Release();
  const auto limite = std::chrono::steady_clock::now() + bound;
  const std::string ruta = JoinPath(folder, kFileName);
  while (true) {
    switch (file_.Open(ruta)) {
      case ExclusiveFile::Result::Ok: return Result::Ok;
      case ExclusiveFile::Result::Failed:
      case ExclusiveFile::Result::NameUnusable: return Result::Failed;
      case ExclusiveFile::Result::HeldByOther: break;
    }
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= limite) return Result::Busy;
    if (waiting && !waiting()) return Result::Stopped;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPaso, limite - ahora));
  }
}

void RunLock::Release() {
  if (file_.IsOpen()) file_.DeleteAndClose();
}

}  // namespace plat
