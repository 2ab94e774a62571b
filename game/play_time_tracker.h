#pragma once
// Timing state of the play statistics. Not saved: every engine starts it afresh.
// Thread: game only.
#include <cstddef>
#include <cstdint>

namespace zib {

struct PlayTimeTracker {
  uint32_t session_seconds = 0;         // whole playing seconds of the current session
  double fraction_seconds = 0.0;        // playing time not yet counted as a whole second
  double silent_seconds = 1000000000.0; // time since the last playing frame
};

extern PlayTimeTracker play_time;

// Silence longer than this ends a session; exactly this long continues it.
inline constexpr double SessionGapSeconds = 120.0;
// Playing seconds a day needs to count for the streak.
inline constexpr uint32_t StreakDaySeconds = 300;

// The stored streak while it is still alive (its last day is today or yesterday), else 0.
uint32_t streak_so_far();
// "%uM" below an hour, else "%uH %02uM".
void format_duration(uint32_t seconds, char* text, size_t size);

} // namespace zib
