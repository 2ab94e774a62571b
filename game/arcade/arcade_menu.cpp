// The ARCADE screen: three mini-games and EXIT. Thread: game only.
#include "game/arcade/fishy_blox.h"
#include "game/arcade/long_cat.h"
#include "game/arcade/neko_invader.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "game/screens.h"

namespace zib {

namespace {

constexpr int32_t ArcadeMenuDelay = 250000;

struct ArcadeRow {
  const char* label;
  const char* underline; // as many "_" as the label has characters
  int y;
};
// EXIT sits where a sixth list row would, apart from the games.
constexpr ArcadeRow ArcadeRows[4] = {
    {"DODE RIDODIV", "____________", 24},
    {"ZURUZ ADEZ", "__________", 36},
    {"DERE VOV", "________", 48},
    {"EXIT", "____", 84},
};
constexpr int32_t ArcadeRowCount = 4;

} // namespace

void arcade_menu() {
  frame_delay = ArcadeMenuDelay;
  if (input.a_held_frames >= 2 && input.b_held_frames == 0) {
    input.a_held_frames = 0;
    positions.arcade_pos = (positions.arcade_pos + 1) % ArcadeRowCount;
  } else if (input.b_held_frames >= 2 && input.a_held_frames == 0) {
    input.b_held_frames = 0;
    start_arcade_item(); // may leave; this frame is still drawn as ARCADE
  }

  draw_title("ARCADE");
  for (int32_t i = 0; i < ArcadeRowCount; ++i) {
    const ArcadeRow& row = ArcadeRows[i];
    if (i == positions.arcade_pos)
      draw_string(0, row.y + 1, row.underline);
    draw_string(0, row.y, row.label);
  }
}

void start_arcade_item() {
  // A game chosen here always opens at its title, whatever state it was left in.
  switch (positions.arcade_pos) {
  case 0:
    current_screen = ScreenNekoInvader;
    neko_invader_state.started = false;
    break;
  case 1:
    current_screen = ScreenFishyBlox;
    fishy_blox_state.phase = FishyPhaseTitle;
    break;
  case 2:
    current_screen = ScreenLongCat;
    long_cat_state.phase = LongCatPhaseTitle;
    break;
  case 3:
    current_screen = ScreenMenu;
    break;
  default:
    break;
  }
}

} // namespace zib
