#include "platform/cancel_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace plat {
namespace {

std::atomic<bool> g_requested{false};
std::atomic<bool> g_forced{false};

void OnSignal(int sig) {
  if (sig == SIGINT) {
    if (g_requested.exchange(true)) {
      static const char kMsg[] = "\nvaldrun: interrupted\n";
      ssize_t ignored = ::write(2, kMsg, sizeof kMsg - 1);
      (void)ignored;
      ::_exit(130);
    }
  } else {
    g_forced.store(true);
  }
}

}  // namespace

void InstallCancelSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

CancelSignal TakeSignalledCancel() {
  if (g_forced.load()) return CancelSignal::Forced;
  if (g_requested.exchange(false)) return CancelSignal::Requested;
  return CancelSignal::None;
}

void InjectCancelSignal(CancelSignal s) {
  if (s == CancelSignal::Forced) g_forced.store(true);
  if (s == CancelSignal::Requested) g_requested.store(true);
}

void ResetCancelSignals() {
  g_requested.store(false);
  g_forced.store(false);
}

}  // namespace plat
