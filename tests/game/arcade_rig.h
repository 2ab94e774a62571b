#pragma once
// A small fixture for the arcade suites: the real game, driven frame by frame through the fake
// hardware, starting on the ARCADE screen with every game's record as at program start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_hardware.h"
#include "game/arcade/arcade_frame.h"
#include "game/arcade/fishy_blox.h"
#include "game/arcade/long_cat.h"
#include "game/arcade/neko_invader.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/game_state.h"

namespace zib::arcade_test {

inline bool lit(int x, int y) { return (frame_buffer()[x + (y / 8) * 128] >> (y % 8)) & 1; }

inline int lit_in(int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      n += lit(x, y);
  return n;
}

// Whether the published frame holds exactly what draw_string would draw there.
inline bool shows_text(int x, int y, const char* text) {
  clear_frame(); // WorkFrame is scratch between frames; the next frame clears it anyway
  draw_string(x, y, text);
  const int w = 7 * static_cast<int>(std::strlen(text));
  for (int j = y; j < y + 10 && j < 128; ++j)
    for (int i = x; i < x + w && i < 128; ++i)
      if (((WorkFrame[i + (j / 8) * 128] >> (j % 8)) & 1) != static_cast<int>(lit(i, j)))
        return false;
  return true;
}

inline bool frame_is_dark() {
  for (int i = 0; i < FrameBytes; ++i)
    if (frame_buffer()[i] != 0)
      return false;
  return true;
}

// Whether the published frame, over the cell w x h at (x, y), is exactly the bitmap.
inline bool shows_bitmap(const uint8_t* bitmap, int w, int h, int x, int y) {
  const int stride = (w + 7) / 8;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const bool bit = (bitmap[r * stride + c / 8] >> (7 - c % 8)) & 1;
      if (bit != lit(x + c, y + r))
        return false;
    }
  return true;
}

// Whether every set bit of the bitmap at (x, y) is lit, whatever else is drawn around it.
inline bool shows_all_of(const uint8_t* bitmap, int w, int h, int x, int y) {
  const int stride = (w + 7) / 8;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (((bitmap[r * stride + c / 8] >> (7 - c % 8)) & 1) && x + c < 128 && y + r < 128 &&
          !lit(x + c, y + r))
        return false;
  return true;
}

class ArcadeRig : public ::testing::Test {
protected:
  FakeHardware hw;

  void SetUp() override {
    neko_invader_state = NekoInvaderState{};
    fishy_blox_state = FishyBloxState{};
    long_cat_state = LongCatState{};
    arcade_score = ArcadeScore{};
    input = GameInput{};
    positions = MenuPositions{};
    BlinkCounter = 0;
    hw.markBooted();
    game_init(&hw);
    current_screen = ScreenArcade;
  }

  int32_t frame() { return game_tick(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      frame();
  }
  void hold(int button, bool down) { hw.down[button] = down; }
  void release_all() { hw.down[0] = hw.down[1] = false; }

  // From ARCADE, chooses the game on row and passes its start guard with B; the next frame is the
  // game's first playing frame.
  void start_game(int row) {
    positions.arcade_pos = row;
    hold(1, true);
    frame();   // ARCADE: B held 1 frame
    frame();   // ARCADE: B held 2 frames opens the game
    frames(3); // title: the third frame starts it
    release_all();
  }
};

} // namespace zib::arcade_test
