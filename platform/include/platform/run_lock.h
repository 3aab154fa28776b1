// One run at a time per folder: a run that writes files of its own into a shared folder (the
// program folder, the diskette destination) holds the folder's lock file ".valdrun.lock" with an
// open-file-description lock while it works there. A second run waits for it, up to a bound.
//
// The lock is the kernel's: a run that ends in any way (also killed) releases it. The lock file is
// removed when the lock is released; a file left by a killed run is taken over by the next one.
// A folder this run holds already (its diskette destination is its program folder) is taken at
// once, without a lock of its own: the run would otherwise wait for itself.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/files.h"

namespace plat {

// How long a run waits for a folder that another run holds: 30 s, or the whole number of seconds
// (0 to 3600) in the environment variable VALDRUN_LOCK_WAIT.
std::chrono::milliseconds RunLockWait();

class RunLock {
 public:
  enum class Result {
    Ok,        // held
    Busy,      // another run held it for the whole bound
    Stopped,   // the caller stopped the wait
    Failed,    // no lock file can be made there: error() and error_number() tell why
  };
  static constexpr const char* kFileName = ".valdrun.lock";

  RunLock() = default;
  ~RunLock() { Release(); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock of `folder`. While another run holds it, `waiting` is called before each new
  // try (the first call comes at the first refusal, so a caller tells the user there); returning
  // false stops the wait. Tries again every 100 ms until `bound` has passed.
  Result Take(const std::string& folder, const std::function<bool()>& waiting, std::chrono::milliseconds bound);
  Result Take(const std::string& folder, const std::function<bool()>& waiting) {
    return Take(folder, waiting, RunLockWait());
  }
  bool Held() const { return file_.IsOpen() || dentro_de_ != nullptr; }
  // Removes the lock file (only while it is still the held one) and releases the lock.
  void Release();

  const std::string& error() const { return file_.error(); }
  int error_number() const { return file_.error_number(); }

 private:
  ExclusiveFile file_;
  const RunLock* dentro_de_ = nullptr;  // the lock of this run that already holds the folder
};

}  // namespace plat
