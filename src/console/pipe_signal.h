// A write whose reader may have gone, with SIGPIPE held back (POSIX): the write only fails. A
// SIGPIPE it raised is taken back before the signal mask is as it was; one that was already
// waiting stays. Used for standard error (console) and a program's standard input (the grader).
#pragma once

#include <signal.h>

#include <cerrno>

namespace console {

template <typename Write>
auto WithPipeSignalHeld(Write write) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t waiting;
  sigpending(&waiting);
  const bool waitingBefore = sigismember(&waiting, SIGPIPE) == 1;
  const auto result = write();
  const int error = errno;
  sigpending(&waiting);
  if (!waitingBefore && sigismember(&waiting, SIGPIPE) == 1) {
    int taken = 0;
    sigwait(&pipeSignal, &taken);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return result;
}

}  // namespace console
