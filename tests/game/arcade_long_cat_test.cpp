// DERE VOV: turning by presses, the joined edges, eating, growing and biting itself.
#include "arcade_rig.h"

#include <cstdlib>
#include <vector>

#include "game/save_keys.h"

namespace {

using namespace zib;
using namespace zib::arcade_test;

struct Cell {
  int32_t x, y, dir;
};

class LongCat : public ArcadeRig {
protected:
  LongCatState& s = long_cat_state;

  void SetUp() override {
    ArcadeRig::SetUp();
    start_game(2);
    input.a_held_frames = input.b_held_frames = 0;
  }
  // Lays the cat head first; direction is its next step. Food lies far away unless placed.
  void lay(const std::vector<Cell>& cells, int32_t direction) {
    for (size_t i = 0; i < cells.size(); ++i) {
      s.segment_x[i] = cells[i].x;
      s.segment_y[i] = cells[i].y;
      s.segment_dir[i] = cells[i].dir;
    }
    s.length = static_cast<int32_t>(cells.size());
    s.head_x = cells[0].x;
    s.head_y = cells[0].y;
    s.direction = direction;
    s.food_present = 1;
    s.food_x = 15;
    s.food_y = 14;
    s.phase = LongCatPhasePlaying;
  }
};

TEST_F(LongCat, ANewGameStartsOnTheFieldFromItsSeed) {
  for (uint32_t seed : {1u, 7u, 12345u, 99999u, 4000000000u}) {
    SCOPED_TRACE(seed);
    current_screen = ScreenLongCat;
    s.phase = LongCatPhaseGameOver;
    hw.seeds = {seed};
    hw.seedIndex = 0;
    hw.tap(1);
    frame(); // restart
    std::srand(seed);
    const int32_t dir = std::rand() % 4, x = std::rand() % 16, y = std::rand() % 14 + 1;
    EXPECT_EQ(s.direction, dir);
    EXPECT_EQ(s.head_x, x);
    EXPECT_EQ(s.head_y, y);
    EXPECT_GE(s.head_y, 1);
    EXPECT_LE(s.head_y, 14);
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.food_present, 0);
    frames(2);
  }
}

TEST_F(LongCat, OppositeEdgesAreJoined) {
  struct Case {
    Cell head;
    int32_t dir;
    int32_t x, y;
  };
  for (const Case& c : {Case{{15, 6, 1}, LongCatRight, 0, 6}, Case{{0, 6, 3}, LongCatLeft, 15, 6},
                        Case{{4, 1, 0}, LongCatUp, 4, 14}, Case{{4, 14, 2}, LongCatDown, 4, 1}}) {
    lay({c.head, c.head}, c.dir);
    frame();
    EXPECT_EQ(s.head_x, c.x);
    EXPECT_EQ(s.head_y, c.y);
    EXPECT_EQ(s.phase, LongCatPhasePlaying);
  }
}

TEST_F(LongCat, ATapOfATurnsLeftOnTheNextStep) {
  lay({{5, 8, 0}, {5, 9, 0}}, LongCatUp);
  hw.tap(0);
  frame();
  EXPECT_EQ(s.direction, LongCatLeft);
  EXPECT_EQ(s.head_x, 4);
  EXPECT_EQ(s.head_y, 8);
  frame(); // holding it as the tap reads does not turn again
  EXPECT_EQ(s.direction, LongCatLeft);
}

TEST_F(LongCat, ThreeQueuedBTapsTurnRightInEachOfTheNextThreeFrames) {
  lay({{5, 8, 0}, {5, 9, 0}}, LongCatUp);
  hw.tap(1);
  hw.tap(1);
  hw.tap(1);
  hw.tap(1); // a fourth is over the queue's limit
  const Cell expected[] = {
      {6, 8, LongCatRight}, {6, 9, LongCatDown}, {5, 9, LongCatLeft}, {4, 9, LongCatLeft}};
  for (const Cell& c : expected) {
    frame();
    EXPECT_EQ(s.head_x, c.x);
    EXPECT_EQ(s.head_y, c.y);
    EXPECT_EQ(s.direction, c.dir);
  }
}

TEST_F(LongCat, HoldingAButtonDoesNotSteer) {
  lay({{5, 8, 1}, {4, 8, 1}}, LongCatRight);
  hold(0, true);
  hold(1, true);
  frames(3);
  EXPECT_EQ(s.direction, LongCatRight);
  EXPECT_EQ(s.head_x, 8);
}

TEST_F(LongCat, ACatCirclingASquareFollowsItsTailButBitesWhenItGrows) {
  // Length 4 going round the square (5,5) (6,5) (6,6) (5,6) by right turns: each step the head
  // enters the cell the tail leaves.
  lay({{5, 6, LongCatLeft}, {6, 6, LongCatDown}, {6, 5, LongCatRight}, {5, 5, LongCatUp}}, LongCatLeft);
  for (int step = 0; step < 8; ++step) {
    hw.tap(1);
    frame();
    ASSERT_EQ(s.phase, LongCatPhasePlaying) << step;
  }
  ASSERT_EQ(s.head_x, 5);
  ASSERT_EQ(s.head_y, 6);
  // Food under the tail, where the head goes next: the cat eats, its tail stays, and it bites.
  s.food_x = s.segment_x[3];
  s.food_y = s.segment_y[3];
  ASSERT_EQ(s.food_x, 5);
  ASSERT_EQ(s.food_y, 5);
  hw.values[KeyHighLongCat] = 0;
  arcade_score.score = 0;
  hw.tap(1);
  frame();
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(arcade_score.score, 1);
  EXPECT_EQ(s.phase, LongCatPhaseGameOver);
  EXPECT_TRUE(arcade_score.new_best);
  EXPECT_EQ(hw.values[KeyHighLongCat], 1u);
  // The biting frame is still a playing frame, its score line drawn before the bite.
  EXPECT_TRUE(shows_text(0, 0, "SCORE: 0000"));
  frame();
  EXPECT_TRUE(shows_bitmap(GameOverArt, 63, 30, 32, 30));
}

TEST_F(LongCat, ACatOfLengthTwoCannotBiteItself) {
  lay({{5, 8, 0}, {5, 9, 0}}, LongCatUp);
  for (int i = 0; i < 12; ++i) {
    hw.tap(i % 2 == 0 ? 0 : 1);
    frame();
    ASSERT_EQ(s.phase, LongCatPhasePlaying) << i;
  }
}

TEST_F(LongCat, FoodOnTheHeadsNewCellIsEatenAtOnceAndNeverDrawn) {
  lay({{5, 8, 1}, {4, 8, 1}}, LongCatRight);
  s.food_present = 0;
  // Find a seed whose food lands on (6, 8), where the head steps next.
  uint32_t seed = 1;
  for (;; ++seed) {
    std::srand(seed);
    const int32_t x = std::rand() % 16, y = std::rand() % 14 + 1;
    if (x == 6 && y == 8)
      break;
  }
  hw.seeds = {seed, 3};
  hw.seedIndex = 0;
  const int calls = hw.seedCalls;
  frame();
  EXPECT_EQ(hw.seedCalls, calls + 1);
  EXPECT_EQ(s.length, 3);
  EXPECT_EQ(arcade_score.score, 1);
  EXPECT_EQ(s.food_present, 0);
  frame(); // the next food is placed in the next frame, from a fresh seed
  EXPECT_EQ(hw.seedCalls, calls + 2);
  EXPECT_EQ(s.food_present, 1);
  std::srand(3);
  const int32_t fx = std::rand() % 16, fy = std::rand() % 14 + 1;
  EXPECT_EQ(s.food_x, fx);
  EXPECT_EQ(s.food_y, fy);
  if (fy != 8) { // off the cat's row
    EXPECT_TRUE(shows_all_of(LongCatFood, 8, 8, 8 * fx, 8 * fy));
  }
}

TEST_F(LongCat, BodyPiecesJoinTheSidesTheCatPassedBy) {
  // After the step: head (3,7) moving down, (3,6) entered down, (3,5) entered right, tail (2,5).
  lay({{3, 6, LongCatDown}, {3, 5, LongCatRight}, {2, 5, LongCatRight}, {1, 5, LongCatRight}}, LongCatDown);
  frame();
  EXPECT_TRUE(shows_bitmap(LongCatBody[2], 8, 8, 24, 40)); // corner joining left and bottom
  EXPECT_TRUE(shows_all_of(LongCatBody[1], 8, 8, 24, 48)); // vertical
  EXPECT_TRUE(shows_all_of(LongCatHeadDown, 10, 15, 23, 55));
  EXPECT_TRUE(shows_all_of(LongCatTailBodyRight, 13, 14, 11, 34));
}

TEST_F(LongCat, TheExitFrameStepsWithoutTurningAndMenuOpensOnItsFirstRow) {
  lay({{5, 8, 1}, {4, 8, 1}}, LongCatRight);
  positions.menu_pos = 3;
  hold(0, true);
  hold(1, true);
  frames(9);
  ASSERT_EQ(current_screen, ScreenLongCat);
  const int32_t x = s.head_x;
  hw.tap(0); // queued, but the exit frame takes no turn
  frame();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(s.head_x, (x + 1) % 16);
  EXPECT_EQ(s.direction, LongCatRight);
  EXPECT_EQ(positions.menu_pos, 0);
  EXPECT_TRUE(shows_text(0, 0, "SCORE: 0000")); // drawn in full
  release_all();
  frame();
  EXPECT_TRUE(shows_text(0, 0, "MENU"));
}

} // namespace
