/*
 * Gives one run at a time the use of a folder by holding a lock file in it. Take retries the open
 * until it succeeds, fails, is stopped or runs out of time. A list of this process's own locks
 * lets a folder already held be taken again without a second file.
 */
#include "platform/run_lock.h"


#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/file_identity.h"
#include "platform/text.h"

namespace plat {
namespace {

// The locks this process holds with a lock file of their own.
std::vector<const RunLock*>& Propios() {
  static std::vector<const RunLock*> propios;
  return propios;
}

}  // namespace

std::chrono::milliseconds RunLockWait() {
  constexpr std::chrono::milliseconds kPorDefecto = std::chrono::seconds(30);
  const char* valor = std::getenv("VALDRUN_LOCK_WAIT");
  // At most four digits, so atoi cannot overflow; 3600 is accepted, while 3601 or 2s gives the
  // default.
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
  // Checked first, since opening a file this process already holds would be refused and Take would
  // wait for itself.
  for (const RunLock* propio : Propios()) {
    if (NameHoldsOpenFile(ruta, propio->file_.fd())) {
      dentro_de_ = propio;
      return Result::Ok;
    }
  }
  while (true) {
    switch (file_.Open(ruta)) {
      case ExclusiveFile::Result::Ok:
        Propios().push_back(this);
        return Result::Ok;
      case ExclusiveFile::Result::Failed:
      case ExclusiveFile::Result::NameUnusable: return Result::Failed;
      case ExclusiveFile::Result::HeldByOther: break;
    }
    const auto ahora = std::chrono::steady_clock::now();
    // Tested after the open, so a zero bound still gets one try.
    if (ahora >= limite) return Result::Busy;
    if (waiting && !waiting()) return Result::Stopped;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPaso, limite - ahora));
  }
}

void RunLock::Release() {
  dentro_de_ = nullptr;
  // A nested hold has no file open, so the outer lock file stays.
  if (!file_.IsOpen()) return;
  auto& propios = Propios();
  propios.erase(std::remove(propios.begin(), propios.end(), this), propios.end());
  file_.DeleteAndClose();
}

}  // namespace plat
