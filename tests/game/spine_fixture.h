#pragma once
// A fresh game bound to a FakeHardware, driven frame by frame.
#include <gtest/gtest.h>

#include "fake_hardware.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"

namespace zib::test {

// The game keeps its state in file-level variables; each case starts from their initial values.
inline void reset_game_state() {
  input = GameInput{};
  positions = MenuPositions{};
  pet = PetProgress{};
  settings = GameSettings{};
  current_screen = ScreenIntro;
  drawn_screen = ScreenIntro;
  frame_delay = 1000000;
  version_text[0] = 0;
  BlinkCounter = 0;
}

inline bool published_lit(int x, int y) { return (frame_buffer()[x + (y / 8) * 128] >> (y % 8)) & 1; }

inline int published_lit_count() {
  int n = 0;
  for (int i = 0; i < FrameBytes; ++i)
    n += __builtin_popcount(frame_buffer()[i]);
  return n;
}

// The list row whose underline shows (row y + 10 lit from x = 0), or -1; -2 when several do.
inline int underlined_list_row() {
  int found = -1;
  for (int i = 0; i < 8; ++i) {
    const int y = 24 + 12 * i + 10;
    if (y < 128 && published_lit(0, y) && published_lit(6, y))
      found = found == -1 ? i : -2;
  }
  return found;
}

class SpineTest : public ::testing::Test {
protected:
  FakeHardware hw;

  // A started save (level 1, no settings changed), bound and initialised as the engine does.
  void SetUp() override {
    reset_game_state();
    hw.markBooted();
    hw.values[KeyLevel] = 1;
    set_overlay_allowed(true);
    game_init(&hw);
    hw.writes.clear();
  }

  int32_t tick(int frames = 1) {
    int32_t delay = 0;
    for (int i = 0; i < frames; ++i)
      delay = game_tick();
    return delay;
  }

  // Moves the game straight to a screen, as if it had been reached there.
  void show(int32_t screen) {
    current_screen = screen;
    input.a_held_frames = 0;
    input.b_held_frames = 0;
  }
};

} // namespace zib::test
