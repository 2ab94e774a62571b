// One frame: button counts, press queues, the frame cleared and published, the death animation.
#include "game/screens.h"
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;

using Frame = SpineTest;

TEST_F(Frame, HeldCountsGrowWhileDownAndRestartOnRelease) {
  // The death animation's dark frame reads no buttons, so nothing but the count touches them.
  hw.down[1] = true;
  for (int i = 1; i <= 3; ++i) {
    current_screen = ScreenDeath;
    positions.step = 12;
    tick();
    EXPECT_EQ(input.b_held_frames, i);
    EXPECT_EQ(input.a_held_frames, 0);
  }
  hw.down[1] = false;
  current_screen = ScreenDeath;
  positions.step = 12;
  tick();
  EXPECT_EQ(input.b_held_frames, 0);
}

TEST_F(Frame, PressQueuesAreDroppedOutsideTheTwoQueueingGames) {
  show(ScreenMenu);
  input.a_press_queue = 2;
  hw.presses[0] = 3;
  hw.presses[1] = 1;
  tick();
  EXPECT_EQ(input.a_press_queue, 0);
  EXPECT_EQ(input.b_press_queue, 0);
  EXPECT_EQ(hw.presses[0], 0) << "the presses were taken";
}

TEST_F(Frame, DeathAnimationShowsTwelveFramesThenADarkOneThenThePet) {
  show(ScreenDeath);
  positions.step = 0;
  for (int f = 0; f < 12; ++f) {
    tick();
    EXPECT_EQ(drawn_screen, ScreenDeath);
    for (int y = 0; y < 128; y += 3)
      for (int x = 0; x < 128; x += 5) {
        const bool art = (DeathFrames[f][y * 16 + x / 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(zib::test::published_lit(x, y), art) << "frame " << f << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(current_screen, ScreenDeath);
  WorkFrame[77] = 0xff; // left over from before: every frame starts dark
  tick();
  EXPECT_EQ(drawn_screen, ScreenDeath);
  EXPECT_EQ(zib::test::published_lit_count(), 0);
  EXPECT_EQ(current_screen, ScreenPet);
  EXPECT_EQ(positions.step, 0);
  tick();
  EXPECT_EQ(drawn_screen, ScreenPet);
}

TEST_F(Frame, ScreensThatSetNoDelayKeepThePreviousOne) {
  show(ScreenMenu);
  EXPECT_EQ(tick(), 250000);
  show(ScreenDeath);
  positions.step = 12;
  EXPECT_EQ(tick(), 250000);
}

TEST_F(Frame, PublishedFrameIsTheFinishedWorkFrame) {
  show(ScreenMenu);
  tick();
  EXPECT_EQ(0, std::memcmp(frame_buffer(), WorkFrame, FrameBytes));
  EXPECT_GT(zib::test::published_lit_count(), 100);
  // Drawing into the work frame afterwards does not reach the published one.
  clear_frame();
  EXPECT_GT(zib::test::published_lit_count(), 100);
}

} // namespace
