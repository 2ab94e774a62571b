// DODE RIDODIV played frame by frame: moving, shooting, hitting, the companion's steps.
#include "arcade_rig.h"

#include <cstdlib>

#include "game/save_keys.h"

namespace {

using namespace zib;
using namespace zib::arcade_test;

class NekoInvader : public ArcadeRig {
protected:
  NekoInvaderState& s = neko_invader_state;

  void SetUp() override {
    ArcadeRig::SetUp();
    hw.seeds = {4242};
    start_game(0);
  }
  // An enemy at x with its companion at step 0, no shot, nothing exploding.
  void place_enemy(int32_t x) {
    s.enemy_active = true;
    s.enemy_x = x;
    s.enemy_step = 0;
    s.step_timer = 0;
    s.hit = false;
    s.explosion_active = false;
    s.shot_active = false;
  }
};

TEST_F(NekoInvader, ACatMovesByFiveAndStopsAtTheEdges) {
  s.step_interval = 1000; // no enemy ends this game
  hold(0, true);
  const int32_t left[] = {49, 44, 39, 34, 29, 24, 19, 14, 9, 4, 0, 0};
  for (int32_t x : left) {
    frame();
    EXPECT_EQ(s.player_x, x);
    EXPECT_EQ(s.facing, 0);
  }
  release_all();
  hold(1, true);
  frames(19);
  EXPECT_EQ(s.player_x, 95);
  frame();
  EXPECT_EQ(s.player_x, 99);
  frame();
  EXPECT_EQ(s.player_x, 99);
  EXPECT_EQ(s.facing, 1);
}

TEST_F(NekoInvader, BothButtonsHeldStandStill) {
  hold(1, true);
  frame();
  ASSERT_EQ(s.facing, 1);
  hold(0, true);
  frames(5);
  EXPECT_EQ(s.player_x, 59);
  EXPECT_EQ(s.facing, 1);
  EXPECT_TRUE(shows_bitmap(NekoInvaderPlayer[1], 29, 20, 59, 12));
}

TEST_F(NekoInvader, TheFirstGameOfARunPlacesAnEnemyAtOnceAndFiresOnTheThirteenthFrame) {
  const int seeds_before = hw.seedCalls;
  frame();
  EXPECT_TRUE(s.enemy_active);
  EXPECT_EQ(hw.seedCalls, seeds_before + 1);
  std::srand(4242);
  EXPECT_EQ(s.enemy_x, 17 + std::rand() % 78);
  EXPECT_TRUE(shows_all_of(NekoInvaderEnemy[0], 34, 32, s.enemy_x, 86));
  frames(11);
  EXPECT_FALSE(s.shot_active);
  frame();
  EXPECT_TRUE(s.shot_active);
  EXPECT_EQ(s.shot_x, 54 + 9);
  EXPECT_EQ(s.shot_y, 30); // fired at 20 and already fallen once
}

TEST_F(NekoInvader, ShotsHitAcrossTheEnemyWidthBothEndsIncluded) {
  struct Case {
    int32_t shot_x;
    bool hits;
  };
  for (const Case& c : {Case{7, true}, Case{6, false}, Case{51, true}, Case{52, false}, Case{30, true}}) {
    SCOPED_TRACE(c.shot_x);
    place_enemy(17);
    s.shot_active = true;
    s.shot_x = c.shot_x;
    s.shot_y = 80; // falls to 90 this frame
    s.shot_timer = 0;
    arcade_score.score = 0;
    frame();
    EXPECT_EQ(s.hit, c.hits);
    EXPECT_EQ(arcade_score.score, c.hits ? 1 : 0);
    if (c.hits)
      frames(4); // let the explosion run out
  }
}

TEST_F(NekoInvader, AHitExplodesForFourFramesThenTheNextEnemyComes) {
  place_enemy(40);
  s.shot_active = true;
  s.shot_x = 45;
  s.shot_y = 100;
  frame();
  EXPECT_EQ(arcade_score.score, 1);
  EXPECT_FALSE(s.enemy_active);
  EXPECT_FALSE(s.shot_active);
  EXPECT_TRUE(shows_all_of(NekoInvaderExplosion[0], 33, 33, 40, 86));
  EXPECT_FALSE(shows_all_of(NekoInvaderEnemy[0], 34, 32, 40, 86));
  for (int f = 1; f <= 3; ++f) {
    frame();
    EXPECT_TRUE(s.explosion_active || f == 3);
    EXPECT_EQ(s.explosion_frame, f + 1);
  }
  EXPECT_FALSE(s.hit);
  hw.seeds = {99};
  frame();
  EXPECT_TRUE(s.enemy_active);
  EXPECT_EQ(s.enemy_step, 0);
  std::srand(99);
  EXPECT_EQ(s.enemy_x, 17 + std::rand() % 78);
}

TEST_F(NekoInvader, AShotFiredDuringAnExplosionWaitsAtTheTop) {
  place_enemy(40);
  s.shot_active = true;
  s.shot_x = 45;
  s.shot_y = 100;
  s.shot_timer = 0;
  frame(); // hit
  s.shot_timer = 12;
  frame(); // explosion frame 1: a new shot is fired and cannot fall
  EXPECT_TRUE(s.shot_active);
  EXPECT_EQ(s.shot_y, 20);
  frames(2);
  EXPECT_EQ(s.shot_y, 20);
  frame(); // the next enemy: the shot is drawn where it waited
  ASSERT_TRUE(s.enemy_active);
  EXPECT_EQ(s.shot_y, 20);
  EXPECT_TRUE(shows_all_of(NekoInvaderShot, 10, 10, s.shot_x, 20));
  frame();
  EXPECT_EQ(s.shot_y, 30);
}

TEST_F(NekoInvader, CompanionStandsBesideTheEnemyOnTheSideWithRoom) {
  struct Case {
    int32_t enemy_x;
    int x0, x1; // where the companion stands
  };
  for (const Case& c : {Case{48, 80, 107}, Case{49, 17, 44}}) {
    SCOPED_TRACE(c.enemy_x);
    place_enemy(c.enemy_x);
    s.shot_timer = 0;
    frame();
    const uint8_t* picture = c.enemy_x <= 48 ? NekoInvaderCompanionRight[0] : NekoInvaderCompanionLeft[0];
    // Compared away from the enemy it stands beside, in rows the backdrop leaves dark.
    const int stride = 4;
    for (int r = 0; r < 20; ++r)
      for (int col = 0; col < 28; ++col) {
        const int x = c.x0 + col;
        if (x >= c.enemy_x && x < c.enemy_x + 34)
          continue;
        const bool bit = (picture[r * stride + col / 8] >> (7 - col % 8)) & 1;
        ASSERT_EQ(bit, lit(x, 91 + r)) << "x " << x << " row " << 91 + r;
      }
  }
}

TEST_F(NekoInvader, AnEnemyNotHitEndsTheGameInItsTwentyFourthFrame) {
  hw.values[KeyHighNekoInvader] = 0;
  arcade_score.score = 0;
  frame(); // the first enemy is placed: frame 1 of its life
  const int32_t x = s.enemy_x;
  s.shot_interval = 1000; // no shot is fired, so nothing can hit
  for (int f = 2; f <= 23; ++f) {
    frame();
    ASSERT_FALSE(s.game_over) << f;
  }
  EXPECT_EQ(s.enemy_step, 5);
  frame();
  EXPECT_TRUE(s.game_over);
  EXPECT_EQ(s.enemy_step, 0);
  EXPECT_FALSE(arcade_score.new_best);
  hw.tap(1);
  frame(); // restart from the game-over screen
  EXPECT_FALSE(s.game_over);
  frame();
  EXPECT_TRUE(s.enemy_active);
  EXPECT_EQ(s.enemy_x, x); // the same enemy is still there
  EXPECT_EQ(s.enemy_step, 0);
}

TEST_F(NekoInvader, LeavingMidGameAndComingBackCarriesTheFieldOn) {
  frames(6);
  hw.menuDown = true;
  frames(4);
  ASSERT_EQ(current_screen, ScreenMenu);
  hw.menuDown = false;
  const int32_t x = s.enemy_x, step = s.enemy_step, player = s.player_x;
  ASSERT_GT(step, 0);
  current_screen = ScreenArcade;
  positions.arcade_pos = 0;
  start_game(0);
  EXPECT_EQ(s.enemy_x, x);
  EXPECT_EQ(s.enemy_step, step);
  EXPECT_EQ(s.player_x, player);
}

TEST_F(NekoInvader, TheExitFrameIsEmpty) {
  hold(0, true);
  hold(1, true);
  frames(9);
  ASSERT_FALSE(frame_is_dark());
  frame();
  EXPECT_TRUE(frame_is_dark());
  EXPECT_EQ(current_screen, ScreenMenu);
}

} // namespace
