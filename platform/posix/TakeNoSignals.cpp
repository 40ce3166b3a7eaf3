/*
 * Blocks every blockable signal for the calling thread; new threads inherit this.
 */
#include "platform/TakeNoSignals.h"

#include <csignal>

void AfxTakeNoSignals() noexcept {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
}
