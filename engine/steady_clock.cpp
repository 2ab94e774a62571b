/*
 * Supplies monotonic time in nanoseconds, unaffected by wall-clock changes.
 */
#include "engine/steady_clock.h"

#include <chrono>

namespace zib {

int64_t SteadyNanoseconds() {
  // The epoch is unspecified, so only differences between readings mean anything.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace zib
