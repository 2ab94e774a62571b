#pragma once
// When the update checker looks and when a look fetches. Times are wall-clock seconds cut to
// their low 32 bits and held signed; differences are taken modulo 2^32 so they stay right
// across the wrap of the 32-bit count.
#include <cstdint>

namespace zib {

inline constexpr int FirstLookDelayMs = 20000;          // after construction
inline constexpr int LookIntervalMs = 1800000;          // between looks
inline constexpr int32_t CheckIntervalSeconds = 86400;  // after a successful fetch
inline constexpr int32_t AttemptIntervalSeconds = 3600; // after any attempt

// The low 32 bits of a seconds count, as a signed value.
inline int32_t CutToInt32(int64_t seconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

// now - then modulo 2^32, read as signed: negative when then lies ahead of now.
inline int32_t ElapsedSeconds(int32_t now, int32_t then) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

inline bool IsFetchDue(int32_t now, int32_t lastCheck, int32_t lastAttempt) {
  return ElapsedSeconds(now, lastCheck) >= CheckIntervalSeconds &&
         ElapsedSeconds(now, lastAttempt) >= AttemptIntervalSeconds;
}

} // namespace zib
