#include "platform/random_source.h"

#include <random>

namespace zib::platform {

uint32_t RandomDeviceValue() {
  // One device per thread: a device object is not safe to share between threads.
  thread_local std::random_device device;
  return static_cast<uint32_t>(device());
}

} // namespace zib::platform
