/*
 * Turns frame periods into absolute deadlines, and deadlines into bounded sleeps.
 */
#include "engine/engine_pacing.h"

#include <algorithm>

namespace zib {

int64_t NextFrameDeadline(int64_t deadline, double periodSeconds, int64_t now) {
  deadline += static_cast<int64_t>(periodSeconds * static_cast<double>(NanosecondsPerSecond));
  return deadline < now - MaxCatchUpNanoseconds ? now : deadline;
}

int64_t WaitMilliseconds(int64_t deadline, int64_t now) {
  constexpr int64_t Day = 24 * 3600 * int64_t{1000};
  if (deadline <= now)
    return 0;
  int64_t remaining = deadline - now;
  // Rounded up, 1 ns left waits 1 ms; rounded down it would read as 0, deadline reached.
  return std::min((remaining + 999'999) / 1'000'000, Day);
}

} // namespace zib
