// A thread that does nothing but wait as the editor's loop waits between two refreshes of the
// overlay: epoll_wait with a time-out of 33 ms (or the milliseconds given), round after round,
// on a set that holds one descriptor nothing ever writes to. What it costs is what waking that
// often costs on this machine, the least any loop with that cadence can cost. Runs until it is
// ended by a signal. Not a test.
#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int timeoutMs = argc > 1 ? std::atoi(argv[1]) : 33;
  const int set = epoll_create1(EPOLL_CLOEXEC);
  const int quiet = eventfd(0, EFD_CLOEXEC);
  if (set < 0 || quiet < 0 || timeoutMs <= 0)
    return 1;
  epoll_event event{};
  event.events = EPOLLIN;
  if (epoll_ctl(set, EPOLL_CTL_ADD, quiet, &event) != 0)
    return 1;
  epoll_event ready[1];
  for (;;)
    epoll_wait(set, ready, 1, timeoutMs);
}
