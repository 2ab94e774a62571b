#pragma once
// Frame pacing of the game loop: absolute deadlines, at most 1 s of catching up. Pure functions.
#include <cstdint>

namespace zib {

inline constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
inline constexpr int64_t MaxCatchUpNanoseconds = NanosecondsPerSecond;

// The deadline after one frame of periodSeconds that ended at now: the old deadline moved on by
// the period (truncated to whole nanoseconds), or now when that is more than 1 s behind now.
int64_t NextFrameDeadline(int64_t deadline, double periodSeconds, int64_t now);

// One timed wait towards deadline from now: the remaining time rounded up to whole
// milliseconds, at most a day; 0 when the deadline has been reached.
int64_t WaitMilliseconds(int64_t deadline, int64_t now);

} // namespace zib
