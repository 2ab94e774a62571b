#pragma once
// The pet screens through the fake hardware: a started save on the pet screen, with helpers to
// play, stay silent and compare the published frame with bitmaps and expected drawings.
#include <cstring>

#include "game/idle_screen_state.h"
#include "game/pet_art.h"
#include "game/play_time_tracker.h"
#include "game/screens.h"
#include "spine_fixture.h"

namespace zib::test {

// Every set bit of the bitmap is lit in the published frame at (x, y).
inline bool shows_bitmap(const uint8_t* bitmap, int w, int h, int x, int y) {
  const int stride = (w + 7) / 8;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if ((bitmap[r * stride + c / 8] >> (7 - c % 8)) & 1) {
        const int px = x + c, py = y + r;
        if (px >= 0 && px < 128 && py >= 0 && py < 128 && !published_lit(px, py))
          return false;
      }
  return true;
}

// The published frame equals the full image (lit exactly where the image is set).
inline bool shows_exactly(const uint8_t* image) {
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (published_lit(x, y) != (((image[y * 16 + x / 8] >> (7 - x % 8)) & 1) != 0))
        return false;
  return true;
}

class PetTest : public SpineTest {
protected:
  void SetUp() override {
    SpineTest::SetUp();
    hw.values[KeySensitivity] = 1; // MED: input levels count as they come
    apply_settings();
    play_time = PlayTimeTracker{};
    idle_state = IdleScreenState{};
    show(ScreenPet);
  }

  // Input at `level`, live too unless told otherwise.
  void play(int level, bool live = true) {
    hw.audioActive = true;
    hw.level = level;
    hw.liveLevel = live ? level : 0;
  }
  void silence() {
    hw.audioActive = false;
    hw.level = 0;
    hw.liveLevel = 0;
  }
  void set_progress(int32_t level, int32_t xp) {
    pet.level = level;
    pet.xp = xp;
  }

  // Draws what a screen should show with `draw` into a scratch frame, and compares rows
  // y0..y1 of it with the published frame. The game's own frame is kept as it was.
  template <typename Draw> static bool rows_match(int y0, int y1, Draw draw) {
    uint8_t saved[FrameBytes];
    std::memcpy(saved, WorkFrame, FrameBytes);
    clear_frame();
    const int32_t blink = BlinkCounter;
    draw();
    BlinkCounter = blink;
    bool same = true;
    for (int y = y0; y <= y1 && same; ++y)
      for (int x = 0; x < 128 && same; ++x)
        same = published_lit(x, y) == (((WorkFrame[x + (y / 8) * 128] >> (y % 8)) & 1) != 0);
    std::memcpy(WorkFrame, saved, FrameBytes);
    return same;
  }
};

} // namespace zib::test
