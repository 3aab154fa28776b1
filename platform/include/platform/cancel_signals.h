// Ctrl-C, SIGTERM and SIGHUP as the progress window's Cancel. Ctrl-C records a request that the
// program confirms at its next event pump; SIGTERM and SIGHUP cancel without asking.
//
// A run that is told twice ends at once: a second Ctrl-C while a request waits, or a second SIGTERM
// or SIGHUP. So does a run that has not ended within the grace time after a SIGTERM or SIGHUP (it
// hangs in a call that never comes back to a cancel check). Ending at once removes the run's listed
// temporary files, those that other threads are making then too (CloseAndRemoveListedTempFiles in
// platform/temp_registry.h), and exits with 128 + the signal's number.
#pragma once

#include <signal.h>

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "platform/user_port.h"

namespace plat {

inline constexpr unsigned kCancelGraceSeconds = 10;

void InstallCancelSignals(unsigned grace_seconds = kCancelGraceSeconds);
// Takes a pending Ctrl-C request (cleared by the read); a forced cancel stays set.
CancelSignal TakeSignalledCancel();
// The confirmation question of a Ctrl-C has been answered: the next Ctrl-C is a new request. Until
// then a further Ctrl-C ends the program at once.
void CancelRequestAnswered();
// For tests: as if the signal had arrived.
void InjectCancelSignal(CancelSignal s);
void ResetCancelSignals();

// Two calls that together give a file its final name (an exclusive create of the name, then a
// rename onto it): an end that comes on this thread while one lives waits until it is gone, so that
// the name is found free or holding the whole file, never the empty reservation. Only once: a further
// end (another signal, or the grace time running out) ends the run at once, also here.
class EndAfterThisStep {
 public:
  EndAfterThisStep();
  ~EndAfterThisStep();
  EndAfterThisStep(const EndAfterThisStep&) = delete;
  EndAfterThisStep& operator=(const EndAfterThisStep&) = delete;

 private:
  bool held_ = false;  // this thread's end is the one held back (one thread at a time)
};

// Threads started while one of these lives keep the cancel signals blocked for their whole life, so
// that the kernel hands every such signal to a thread of the program that checks for a cancel: a
// signal taken by a worker thread could be seen by the main thread only after its next cancel check.
// The caller's own mask is restored when it goes.
class WorkerSignalMask {
 public:
  WorkerSignalMask();
  ~WorkerSignalMask();
  WorkerSignalMask(const WorkerSignalMask&) = delete;
  WorkerSignalMask& operator=(const WorkerSignalMask&) = delete;

 private:
  sigset_t previous_;
};

// Starts up to `n` worker threads running `work` into `threads`, the cancel signals blocked in them
// (as above). Room for every thread is made first: once one runs, nothing raises out of here, and a
// thread that cannot be started (none to be had, or no memory to start one) leaves fewer of them.
template <class Work>
void StartWorkers(std::vector<std::thread>& threads, size_t n, const Work& work) {
  threads.reserve(threads.size() + n);
  const WorkerSignalMask mask;
  for (size_t k = 0; k < n; ++k) {
    try {
      threads.emplace_back(work);
    } catch (const std::exception&) {
      break;
    }
  }
}

}  // namespace plat
