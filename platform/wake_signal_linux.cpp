// WakeSignal on Linux: an eventfd, whose counter is non-zero (readable) while notified.
#if defined(__linux__)
#include "platform/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zib::platform {

WakeSignal::WakeSignal() : handle(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (handle < 0)
    throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeSignal::~WakeSignal() { close(handle); }

void WakeSignal::Notify() noexcept {
  const int saved = errno; // a signal handler must leave errno as it found it
  const uint64_t one = 1;
  // Only a counter at its maximum refuses the write (EAGAIN), and then it is readable anyway.
  ssize_t written;
  do
    written = write(handle, &one, sizeof one);
  while (written < 0 && errno == EINTR);
  errno = saved;
}

bool WakeSignal::Clear() noexcept {
  uint64_t count = 0;
  ssize_t got;
  do
    got = read(handle, &count, sizeof count);
  while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof count) && count > 0;
}

} // namespace zib::platform
#endif
