// Display clicks: each list screen maps a click's row to the act of that row. Thread: game only.
#include "game/game_state.h"
#include "game/screens.h"

namespace zib {

namespace {

// Hit rows cover 2 pixels above a list row's text to 2 below its underline.
constexpr int HitTop = 22;
constexpr int HitPitch = 12;
constexpr int SettingsRows = 7;
// The reset confirmation's YES / CANCEL line and where CANCEL begins.
constexpr int ChoiceTop = 82;
constexpr int ChoiceBottom = 93;
constexpr int CancelLeft = 56;
constexpr int ChoiceRight = 112;

int hit_row(int y, int rows) {
  for (int i = 0; i < rows; ++i)
    if (y >= HitTop + HitPitch * i && y < HitTop + HitPitch * (i + 1))
      return i;
  return -1;
}

int arcade_hit_row(int y) {
  const int r = hit_row(y, 3);
  if (r >= 0)
    return r;
  return y >= ChoiceTop && y <= ChoiceBottom ? 3 : -1; // EXIT sits apart, below the games
}

} // namespace

void handle_touch(int x, int y) {
  switch (current_screen) {
  case ScreenMenu: {
    const char* labels[MaxMenuItems];
    const int r = hit_row(y, menu_items(labels));
    if (r >= 0) {
      positions.menu_pos = r;
      menu_select();
    }
    break;
  }
  case ScreenArcade: {
    const int r = arcade_hit_row(y);
    if (r >= 0) {
      positions.arcade_pos = r;
      start_arcade_item();
    }
    break;
  }
  case ScreenResetConfirm:
    if (y >= ChoiceTop && y <= ChoiceBottom && x < ChoiceRight) {
      positions.reset_choice = x >= CancelLeft ? 1 : 0;
      reset_data();
    }
    break;
  case ScreenSettings: {
    const int r = hit_row(y, SettingsRows);
    if (r >= 0) {
      positions.settings_pos = r;
      change_setting();
    }
    break;
  }
  case ScreenStats:
    current_screen = ScreenMenu;
    break;
  default:
    return; // screens that take no clicks drop them
  }
  // A click on a list screen also cancels any half-counted button step.
  input.a_held_frames = 0;
  input.b_held_frames = 0;
}

} // namespace zib
