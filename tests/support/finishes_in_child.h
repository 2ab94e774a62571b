#pragma once
// Test helper: runs a body in a child process made by fork and waits for the child to end,
// with no time limit of its own. A body that hangs (an open that waits forever on a FIFO,
// say) holds the test until ctest's time-out fails it; the child dies with the test. The
// parent then finds on disk what the body left there. Call it while the test runs no other
// thread of its own.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace zib::test {

// True when the body returned true and the child ended normally. The child ends with _exit:
// no destructor of the parent's objects runs twice.
inline bool FinishesInAChild(const std::function<bool()>& body) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0)
    return false;
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
      _exit(3);
    bool finished = false;
    try {
      finished = body();
    } catch (...) {
    }
    _exit(finished ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace zib::test
