// Ctrl-C, SIGTERM and SIGHUP as the progress window's Cancel. Ctrl-C records a request that the
// program confirms at its next event pump; a second Ctrl-C while one waits ends the program at once.
// SIGTERM and SIGHUP cancel without asking.
#pragma once

#include "platform/user_port.h"

namespace plat {

void InstallCancelSignals();
// Takes a pending Ctrl-C request (cleared by the read); a forced cancel stays set.
CancelSignal TakeSignalledCancel();
// For tests: as if the signal had arrived.
void InjectCancelSignal(CancelSignal s);
void ResetCancelSignals();

}  // namespace plat
