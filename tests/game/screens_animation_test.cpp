// The animation screens: the seasonal and generic intros, the idle screen's bouncing sprite and
// its follower, and the credits loop.
#include <vector>

#include "pet_fixture.h"

namespace zib::test {
namespace {

// Adds a restart in a chosen month to the pet fixture, because the intro is picked when the game
// starts and the fixture has already started one.
class Animations : public PetTest {
protected:
  // A fresh start in `month`, as the engine would make it.
  void start_in(int month) {
    reset_game_state();
    // The month must be set before game_init: the season is checked straight after it, before the
    // first tick.
    hw.month = month;
    game_init(&hw);
  }
};

TEST_F(Animations, IntroSeasonFollowsTheMonth) {
  // Seasons run in threes from March: 3 to 5 is 0, 6 to 8 is 1, 9 to 11 is 2, and December wraps
  // round to join January and February as 3. A month outside 1 to 12 gives -1 and the generic
  // intro.
  const struct {
    int month;
    int season;
  } cases[] = {{3, 0},  {4, 0},  {5, 0}, {6, 1}, {8, 1},  {9, 2},
               {11, 2}, {12, 3}, {1, 3}, {2, 3}, {0, -1}, {13, -1}};
  for (const auto& c : cases) {
    start_in(c.month);
    EXPECT_EQ(intro_season, c.season) << "month " << c.month;
    const int32_t delay = tick();
    if (c.season >= 0) {
      EXPECT_EQ(delay, 360000);
      // The seasonal images lie in one table, 60 to a season, so season 2 starts at image 120.
      EXPECT_TRUE(shows_exactly(SeasonalIntroFrames[c.season * 60])) << "month " << c.month;
    } else {
      EXPECT_EQ(delay, 500000);
      EXPECT_TRUE(shows_exactly(IntroFrames[0])) << "month " << c.month;
    }
  }
}

TEST_F(Animations, SeasonalIntroPlaysSixtyFramesThenABlankOne) {
  start_in(12);
  for (int f = 0; f < 60; ++f) {
    tick();
    // December is season 3, so the run covers images 180 to 239.
    ASSERT_TRUE(shows_exactly(SeasonalIntroFrames[3 * 60 + f])) << "frame " << f + 1;
  }
  tick();
  EXPECT_EQ(published_lit_count(), 0) << "frame 61 is blank";
  EXPECT_EQ(positions.step, 0);
  tick();
  EXPECT_EQ(drawn_screen, ScreenPet) << "the pet screen shows from frame 62";
}

TEST_F(Animations, GenericIntroPlaysItsTwelveFramesTwice) {
  start_in(0);
  for (int f = 0; f < 24; ++f) {
    tick();
    // Frame 13 has f = 12 and shows image 0 again, the start of the second round.
    ASSERT_TRUE(shows_exactly(IntroFrames[f % 12])) << "frame " << f + 1;
  }
  tick();
  EXPECT_EQ(published_lit_count(), 0) << "frame 25 is blank";
  tick();
  EXPECT_EQ(drawn_screen, ScreenPet);
}

TEST_F(Animations, IdleSpriteBouncesOffTheEdges) {
  tick(); // one pet frame first: the idle screen keeps the delay it set
  show(ScreenIdle);
  std::vector<int> xs, ys;
  for (int i = 0; i < 150; ++i) {
    tick();
    xs.push_back(idle_state.x);
    ys.push_back(idle_state.y);
  }
  // x: 64, 65, ..., 96, 95, ..., 1, 0, 1, 2, ...
  std::vector<int> ex, ey;
  // The sprite is 32 pixels wide, so x runs from 0 to 96 in the 128-pixel frame. It turns without
  // repeating the edge value: 96 is followed by 95, and 0 by 1.
  for (int x = 64; x <= 96; ++x)
    ex.push_back(x);
  for (int x = 95; x >= 0; --x)
    ex.push_back(x);
  for (int x = 1; ex.size() < 150; ++x)
    ex.push_back(x);
  EXPECT_EQ(xs, ex);
  // y: 65, 67, ..., 95, 95, 93, ..., 3, 1, 2, 4, ..., 94, 96, 95, 93, ...
  for (int y = 65; y <= 95; y += 2)
    ey.push_back(y);
  // y moves by 2 and starts odd, so from 95 the next step would pass 96; it stays at 95 for one
  // more frame and turns, which is why this run begins with 95 again.
  for (int y = 95; y >= 1; y -= 2)
    ey.push_back(y);
  // At the other edge 1 is followed by 2, which moves y to even values. This second climb
  // therefore reaches 96 exactly and turns to 95 with no repeat.
  for (int y = 2; y <= 96; y += 2)
    ey.push_back(y);
  for (int y = 95; ey.size() < 150; y -= 2)
    ey.push_back(y);
  EXPECT_EQ(ys, ey);
  EXPECT_EQ(frame_delay, 1000000) << "the idle screen keeps the pet screen's delay";
}

TEST_F(Animations, IdleDrawsTheSpriteAndAFollowerFifteenFramesBehind) {
  show(ScreenIdle);
  tick();
  // Frame 1 after start: the sprite at (64, 65); the follower replays the initial trail's slot 1:
  // x 48 moving right, drawn 8 further behind, at y 33.
  EXPECT_TRUE(shows_bitmap(IdleSprites[8 + 1], 32, 32, 64, 65));
  EXPECT_TRUE(shows_bitmap(IdleSprites[1], 32, 32, 40, 33));
  for (int i = 0; i < 16; ++i)
    tick();
  // 17 frames in: the follower is where the sprite was 15 frames before, (64, 65), 8 behind.
  EXPECT_EQ(idle_state.x, 80);
  EXPECT_EQ(idle_state.y, 95);
  // The sprite's images start at index 8 and are chosen by direction and animation frame. The
  // follower uses the images below 8.
  EXPECT_TRUE(shows_bitmap(IdleSprites[4 * idle_state.x_dir + 2 * idle_state.y_dir + idle_state.frame + 8],
                           32, 32, idle_state.x, idle_state.y));
  EXPECT_TRUE(shows_bitmap(IdleSprites[idle_state.frame], 32, 32, 64 - 8, 65));
}

TEST_F(Animations, IdleLeavesOnATapOrOnPlaying) {
  struct Case {
    int level;
    bool leaves;
  };
  // The levels sit on both sides of the playing limit. The frame that decides to leave still draws
  // the idle screen, so the change shows in current_screen first.
  for (const Case& c : {Case{99, false}, Case{100, true}}) {
    show(ScreenIdle);
    pet.silent_frames = 100;
    play(c.level);
    tick();
    EXPECT_EQ(drawn_screen, ScreenIdle);
    EXPECT_EQ(current_screen, c.leaves ? ScreenPet : ScreenIdle) << "input " << c.level;
    silence();
  }
  show(ScreenIdle);
  // The pet arrives here with 100 silent frames counted. A tap must clear that count, or the pet
  // screen could go idle again on its next silent frame.
  pet.silent_frames = 100;
  hw.tap(0);
  tick();
  EXPECT_EQ(current_screen, ScreenIdle);
  tick(); // the tap's second frame brings the held count to 2
  EXPECT_EQ(current_screen, ScreenPet);
  EXPECT_EQ(pet.silent_frames, 0);
  tick();
  EXPECT_EQ(drawn_screen, ScreenPet);
}

TEST_F(Animations, CreditsCycleEveryTwentyOneFrames) {
  show(ScreenCredits);
  std::vector<char> parts; // 'P' programming caption, '0' image 0, 'A' art caption, '1' image 1
  for (int f = 0; f < 42; ++f) {
    EXPECT_EQ(tick(), 1000000);
    // The images are matched by their lit pixels and the captions by whole rows. Any other frame,
    // a blank one included, becomes '?' and breaks the comparison with the cycle.
    if (shows_bitmap(CreditsImages[0], 128, 80, 0, 24))
      parts.push_back('0');
    else if (shows_bitmap(CreditsImages[1], 128, 80, 0, 24))
      parts.push_back('1');
    else if (rows_match(60, 69, [] { draw_string(15, 60, "Programming by"); }))
      parts.push_back('P');
    else if (rows_match(60, 69, [] { draw_string(21, 60, "Pixel art by"); }))
      parts.push_back('A');
    else
      parts.push_back('?');
  }
  // The first caption lasts 6 frames and the other three parts 5 each: 6 + 5 + 5 + 5 = 21.
  const std::string cycle = "PPPPPP00000AAAAA11111";
  EXPECT_EQ(std::string(parts.begin(), parts.end()), cycle + cycle);
}

TEST_F(Animations, CreditsEndOnABlankFrameWithBothButtonsAndStartOverNextTime) {
  show(ScreenCredits);
  // Eight frames end within the first image, past the six caption frames, so seeing the caption on
  // the next visit proves that the cycle started over.
  tick(8);
  hw.down[0] = hw.down[1] = true;
  // The leaving frame must be the tenth tick: had the screen left earlier, a later tick would have
  // drawn the menu over the blank frame.
  for (int i = 0; i < 10; ++i)
    tick();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(published_lit_count(), 0) << "the frame that leaves is blank";
  EXPECT_EQ(positions.step, 0);
  hw.down[0] = hw.down[1] = false;
  // Two ticks with the buttons up let the release be seen before the credits open again.
  tick(2);
  show(ScreenCredits);
  tick();
  EXPECT_TRUE(rows_match(60, 69, [] { draw_string(15, 60, "Programming by"); }));
}

} // namespace
} // namespace zib::test
