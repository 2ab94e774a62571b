#pragma once
// The platform's non-deterministic random source. Thread: any.
#include <cstdint>

namespace zib::platform {

// One fresh value from the random device at every call; raises when the device fails.
uint32_t RandomDeviceValue();

} // namespace zib::platform
