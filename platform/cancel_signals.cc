#include "platform/cancel_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/temp_registry.h"

namespace plat {
namespace {

std::atomic<bool> g_requested{false};   // a Ctrl-C not yet taken by the program
std::atomic<bool> g_unanswered{false};  // a Ctrl-C whose confirmation question is not answered yet
std::atomic<int> g_forced_by{0};  // the signal of a forced cancel, 0 while there is none
std::atomic<unsigned> g_grace{kCancelGraceSeconds};
std::atomic<pid_t> g_held_on{0};  // the thread in an EndAfterThisStep, 0 when none
std::atomic<int> g_held_end{0};   // the signal of an end held back there, 0 while there is none

// Only async-signal-safe calls from here on.
[[noreturn]] void EndAtOnce(int sig) {
  CloseAndRemoveListedTempFiles();
  static const char kMsg[] = "\nvaldrun: interrupted\n";
  ssize_t ignored = ::write(2, kMsg, sizeof kMsg - 1);
  (void)ignored;
  ::_exit(128 + sig);
}

// Ends the run now, unless it comes first on a thread in an EndAfterThisStep: that end waits for the
// step (false).
bool EndNow(int sig) {
  if (g_held_on.load() == ::gettid() && g_held_end.exchange(sig) == 0) return false;
  EndAtOnce(sig);
}

void OnSignal(int sig) {
  switch (sig) {
    case SIGINT:
      if (g_unanswered.exchange(true) && !EndNow(SIGINT)) break;
      g_requested.store(true);
      break;
    case SIGALRM:
      // The grace time after a forced cancel ran out.
      if (int forced = g_forced_by.load()) EndNow(forced);
      break;
    default:
      if (g_forced_by.exchange(sig) != 0) {
        EndNow(sig);
        break;
      }
      ::alarm(g_grace.load());
      break;
  }
}

constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM};

}  // namespace

void InstallCancelSignals(unsigned grace_seconds) {
  g_grace.store(grace_seconds);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigfillset(&sa.sa_mask);  // one handler at a time
  sa.sa_flags = SA_RESTART;
  for (int sig : kCancelSignals) sigaction(sig, &sa, nullptr);
}

CancelSignal TakeSignalledCancel() {
  if (g_forced_by.load() != 0) return CancelSignal::Forced;
  // Read before it is taken: asked for every line, the taking (a locked exchange) is kept for when
  // a request is there.
  if (g_requested.load(std::memory_order_relaxed) && g_requested.exchange(false)) return CancelSignal::Requested;
  return CancelSignal::None;
}

void CancelRequestAnswered() { g_unanswered.store(false); }

void InjectCancelSignal(CancelSignal s) {
  if (s == CancelSignal::Forced) g_forced_by.store(SIGTERM);
  if (s == CancelSignal::Requested) g_requested.store(true);
}

EndAfterThisStep::EndAfterThisStep() {
  pid_t none = 0;
  held_ = g_held_on.compare_exchange_strong(none, ::gettid());
}

EndAfterThisStep::~EndAfterThisStep() {
  if (!held_) return;
  g_held_on.store(0);
  if (const int sig = g_held_end.exchange(0)) EndAtOnce(sig);
}

WorkerSignalMask::WorkerSignalMask() {
  sigset_t cancel;
  sigemptyset(&cancel);
  for (int sig : kCancelSignals) sigaddset(&cancel, sig);
  pthread_sigmask(SIG_BLOCK, &cancel, &previous_);
}

WorkerSignalMask::~WorkerSignalMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void ResetCancelSignals() {
  g_requested.store(false);
  g_unanswered.store(false);
  g_forced_by.store(0);
  g_held_end.store(0);
}

}  // namespace plat
