// The statistics step run at the end of every frame: total and daily playing time, sessions and
// the daily streak. Thread: game only.
#include <cstdio>

#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/play_time_tracker.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

PlayTimeTracker play_time;

uint32_t streak_so_far() {
  const uint32_t today = static_cast<uint32_t>(hardware->CurrentDay());
  const uint32_t day = hardware->ReadValue(KeyStatStreakDay);
  if (day == today || day == today - 1)
    return hardware->ReadValue(KeyStatStreak);
  return 0;
}

void format_duration(uint32_t seconds, char* text, size_t size) {
  const uint32_t minutes = seconds / 60;
  if (minutes < 60)
    std::snprintf(text, size, "%uM", minutes);
  else
    std::snprintf(text, size, "%uH %02uM", seconds / 3600, minutes % 60);
}

// Each frame is credited with the period that follows it, so whole seconds are taken out of
// the running fraction as they complete.
void update_play_stats(bool playing, double period) {
  const uint32_t today = static_cast<uint32_t>(hardware->CurrentDay());
  if (hardware->ReadValue(KeyStatDay) != today) {
    hardware->WriteValue(KeyStatDay, today);
    hardware->WriteValue(KeyStatTodaySeconds, 0);
  }
  if (!playing) {
    play_time.silent_seconds += period;
    return;
  }
  if (play_time.silent_seconds > SessionGapSeconds)
    play_time.session_seconds = 0;
  play_time.silent_seconds = 0.0;
  play_time.fraction_seconds += period;
  const uint32_t s = static_cast<uint32_t>(play_time.fraction_seconds);
  if (s == 0)
    return;
  play_time.fraction_seconds -= s;
  hardware->WriteValue(KeyStatTotalSeconds, hardware->ReadValue(KeyStatTotalSeconds) + s);
  const uint32_t t = hardware->ReadValue(KeyStatTodaySeconds) + s;
  hardware->WriteValue(KeyStatTodaySeconds, t);
  play_time.session_seconds += s;
  if (play_time.session_seconds > hardware->ReadValue(KeyStatLongestSession))
    hardware->WriteValue(KeyStatLongestSession, play_time.session_seconds);
  if (t >= StreakDaySeconds && hardware->ReadValue(KeyStatStreakDay) != today) {
    const uint32_t n = streak_so_far() + 1;
    hardware->WriteValue(KeyStatStreak, n);
    hardware->WriteValue(KeyStatStreakDay, today);
    if (n > hardware->ReadValue(KeyStatBestStreak))
      hardware->WriteValue(KeyStatBestStreak, n);
  }
}

} // namespace zib
