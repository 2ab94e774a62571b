// The STATS screen: five read-only rows and a blinking way back. Thread: game only.
#include <cstdio>

#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/play_time_tracker.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

namespace {

// Shows the stored play statistics without writing any of them; update_play_stats does the
// counting. Durations go through format_duration and day counts through format_days, each into its
// own small buffer, before the rows are drawn.
constexpr size_t StatTextSize = 16; // at most 15 characters

// The longest result, 4294967295 DAYS, has 15 characters and just fits with its closing zero.
void format_days(uint32_t days, char* text) {
  std::snprintf(text, StatTextSize, days == 1 ? "%u DAY" : "%u DAYS", days);
}

} // namespace

void stats_screen() {
  frame_delay = 250000;
  if (input.b_held_frames >= 2 && input.a_held_frames == 0) {
    input.b_held_frames = 0;
    current_screen = ScreenMenu;
  }
  const uint32_t today = static_cast<uint32_t>(hardware->CurrentDay());
  char played[StatTextSize], today_text[StatTextSize], longest[StatTextSize], streak[StatTextSize],
      best[StatTextSize];
  format_duration(hardware->ReadValue(KeyStatTotalSeconds), played, StatTextSize);
  // The stored seconds belong to the day in KeyStatDay; on another day they are stale, so 0M is
  // shown.
  if (hardware->ReadValue(KeyStatDay) == today)
    format_duration(hardware->ReadValue(KeyStatTodaySeconds), today_text, StatTextSize);
  else
    std::snprintf(today_text, StatTextSize, "%uM", 0u);
  format_duration(hardware->ReadValue(KeyStatLongestSession), longest, StatTextSize);
  // A streak whose last day is before yesterday shows as 0, while the best one stays.
  format_days(streak_so_far(), streak);
  format_days(hardware->ReadValue(KeyStatBestStreak), best);

  draw_title("STATS");
  draw_list_row(0, "PLAYED", played, false);
  draw_list_row(1, "TODAY", today_text, false);
  draw_list_row(2, "LONGEST", longest, false);
  draw_list_row(3, "STREAK", streak, false);
  draw_list_row(4, "BEST", best, false);
  draw_blinking_text(39, 96, "B: BACK");
}

} // namespace zib
