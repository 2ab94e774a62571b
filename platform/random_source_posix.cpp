#include "platform/random_source.h"

#include <cerrno>
#include <random>
#include <sys/random.h>
#include <system_error>

namespace zib::platform {

uint32_t RandomDeviceValue() {
  // The kernel's generator, the one /dev/urandom reads, asked directly: no device object to
  // build, keep per thread or destroy at the thread's end.
  uint32_t value = 0;
  for (;;) {
    const ssize_t got = getrandom(&value, sizeof value, 0);
    if (got == static_cast<ssize_t>(sizeof value))
      return value;
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0 && errno == ENOSYS)
      break; // a kernel older than the call: the library's device instead
    throw std::system_error(got < 0 ? errno : EIO, std::generic_category(), "getrandom");
  }
  std::random_device device;
  return static_cast<uint32_t>(device());
}

} // namespace zib::platform
