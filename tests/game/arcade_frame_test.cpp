// What the three mini-games share, played through each of them: the start guard, the best score,
// the game-over screen, restarting, and both ways out.
#include "arcade_rig.h"

#include "game/save_keys.h"

namespace {

using namespace zib;
using namespace zib::arcade_test;

enum class Phase { Title, Playing, GameOver };

struct Game {
  const char* name;
  int row;
  int32_t screen;
  int key;
  int prompt_y;
  Phase (*phase)();
  void (*end_next_frame)(); // arranges the game's own end rule for the next playing frame
};

Phase neko_phase() {
  const NekoInvaderState& s = neko_invader_state;
  return !s.started ? Phase::Title : s.game_over ? Phase::GameOver : Phase::Playing;
}
Phase fishy_phase() { return static_cast<Phase>(fishy_blox_state.phase); }
Phase long_cat_phase() { return static_cast<Phase>(long_cat_state.phase); }

// The companion is on its last step and no shot is near.
void neko_end() {
  NekoInvaderState& s = neko_invader_state;
  s.enemy_active = true;
  s.hit = false;
  s.explosion_active = false;
  s.shot_active = false;
  s.shot_timer = 0;
  s.enemy_step = 5;
  s.step_timer = 3;
}

// A block on row 0 over an occupied cell, its next frame a fall frame.
void fishy_end() {
  FishyBloxState& s = fishy_blox_state;
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  s.piece_active = 1;
  s.piece_row = 0;
  s.piece_column = 0;
  s.piece_colour = 1;
  s.board[0] = 1;
  s.board[7] = 5;
  s.fall_timer = 1;
  s.move_left = s.move_right = 0;
}

// A cat whose next step to the right bites its own body.
void long_cat_end() {
  LongCatState& s = long_cat_state;
  const int32_t cells[5][2] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}, {6, 4}};
  for (int i = 0; i < 5; ++i) {
    s.segment_x[i] = cells[i][0];
    s.segment_y[i] = cells[i][1];
    s.segment_dir[i] = LongCatUp;
  }
  s.length = 5;
  s.head_x = 5;
  s.head_y = 5;
  s.direction = LongCatRight;
  s.food_present = 1;
  s.food_x = 0;
  s.food_y = 14;
}

const Game Games[] = {
    {"DODE RIDODIV", 0, ScreenNekoInvader, KeyHighNekoInvader, 100, neko_phase, neko_end},
    {"ZURUZ ADEZ", 1, ScreenFishyBlox, KeyHighFishyBlox, 118, fishy_phase, fishy_end},
    {"DERE VOV", 2, ScreenLongCat, KeyHighLongCat, 118, long_cat_phase, long_cat_end},
};

class ArcadeFrame : public ArcadeRig {
protected:
  // Plays one frame in which the game ends by its own rule, with score as the final score.
  void end_game(const Game& g, int32_t score) {
    ASSERT_EQ(g.phase(), Phase::Playing);
    g.end_next_frame();
    arcade_score.score = score;
    frame();
    ASSERT_EQ(g.phase(), Phase::GameOver);
  }
  void reset_everything() { SetUp(); }
};

TEST_F(ArcadeFrame, BStillHeldFromArcadeStartsOnTheThirdTitleFrame) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    arcade_score.score = 42; // left from an earlier game
    positions.arcade_pos = g.row;
    hold(1, true);
    frames(2);
    ASSERT_EQ(current_screen, g.screen);
    for (int title = 1; title <= 2; ++title) {
      frame();
      EXPECT_EQ(g.phase(), Phase::Title) << "title frame " << title;
    }
    frame();
    EXPECT_EQ(g.phase(), Phase::Playing);
    EXPECT_EQ(arcade_score.score, 0);
    EXPECT_EQ(input.start_debounce, 0);
    release_all();
    frame(); // the first playing frame
    EXPECT_TRUE(shows_text(0, 0, "SCORE: 0000"));
    EXPECT_EQ(frame_delay, ArcadeFrameDelay);
  }
}

TEST_F(ArcadeFrame, WithAHeldTooTheTitleNeverStarts) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    positions.arcade_pos = g.row;
    hw.tap(1);
    frames(2);
    ASSERT_EQ(current_screen, g.screen);
    hold(0, true);
    hold(1, true);
    frames(20); // A and B held long enough to leave a game in play: the title stays
    EXPECT_EQ(current_screen, g.screen);
    EXPECT_EQ(g.phase(), Phase::Title);
    release_all();
    hw.tap(1); // a tap after the guard has run out starts it at once
    frame();
    EXPECT_EQ(g.phase(), Phase::Playing);
  }
}

TEST_F(ArcadeFrame, BestScoreIsKeptByMaximumAndNewBestOnlyWhenStrictlyHigher) {
  struct Case {
    uint32_t stored;
    int32_t score;
    const char* line;
    int x;
    uint32_t after;
  };
  const Case cases[] = {
      {7, 7, "BEST:  0007", 25, 7}, // an equal score is no new best and writes nothing
      {7, 8, "NEW BEST!", 32, 8},
      {0, 0, "BEST:  0000", 25, 0}, // the first game ever, ending on nothing
      {0, 1, "NEW BEST!", 32, 1},
      {123456, 12345, "BEST:  123456", 18, 123456},
      {900, 3, "BEST:  0900", 25, 900}, // raised elsewhere meanwhile: what the next game must beat
  };
  for (const Game& g : Games) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(g.name) + " " + c.line);
      reset_everything();
      start_game(g.row);
      hw.values[g.key] = c.stored;
      hw.writes.clear();
      end_game(g, c.score);
      BlinkCounter = 0;
      frame(); // the game-over screen
      EXPECT_EQ(hw.values[g.key], c.after);
      EXPECT_EQ(hw.writes.empty(), c.after == c.stored);
      EXPECT_EQ(arcade_score.new_best, c.after != c.stored);
      EXPECT_TRUE(shows_text(c.x, 92, c.line));
      char score_line[32];
      std::snprintf(score_line, sizeof score_line, "SCORE: %04d", c.score);
      EXPECT_TRUE(shows_text(24, 80, score_line));
      EXPECT_TRUE(shows_text(40, 107, "PRESS B"));
      EXPECT_TRUE(shows_bitmap(GameOverArt, 63, 30, 32, 30));
    }
  }
}

TEST_F(ArcadeFrame, BestLineFollowsTheStoredValueOnEveryFrame) {
  start_game(1);
  end_game(Games[1], 2);
  ASSERT_TRUE(arcade_score.new_best);
  frame();
  EXPECT_TRUE(shows_text(32, 92, "NEW BEST!"));
  // A later game that scores less shows the best line, read anew while it is shown.
  hw.tap(1);
  frame();
  end_game(Games[1], 1);
  frame();
  EXPECT_TRUE(shows_text(25, 92, "BEST:  0002"));
  hw.values[KeyHighFishyBlox] = 31;
  frame();
  EXPECT_TRUE(shows_text(25, 92, "BEST:  0031"));
}

TEST_F(ArcadeFrame, BHeldAsTheGameEndsShowsGameOverForOneFrameThenRestarts) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    start_game(g.row);
    hold(1, true);
    end_game(g, 5);
    frame();
    EXPECT_TRUE(shows_bitmap(GameOverArt, 63, 30, 32, 30));
    EXPECT_EQ(g.phase(), Phase::Playing); // restarted at the end of that frame
    EXPECT_EQ(arcade_score.score, 0);
    release_all();
    frame();
    EXPECT_TRUE(shows_text(0, 0, "SCORE: 0000"));
    EXPECT_EQ(current_screen, g.screen);
  }
}

TEST_F(ArcadeFrame, GameOverWaitsForB) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    start_game(g.row);
    end_game(g, 3);
    hold(0, true); // A alone does not restart
    frames(6);
    EXPECT_EQ(g.phase(), Phase::GameOver);
    release_all();
    hw.tap(1);
    frame();
    EXPECT_EQ(g.phase(), Phase::Playing);
    EXPECT_EQ(arcade_score.score, 0);
  }
}

TEST_F(ArcadeFrame, AAndBHeldTenFramesInPlayLeaveForMenu) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    start_game(g.row);
    hold(0, true);
    hold(1, true);
    frames(9);
    ASSERT_EQ(current_screen, g.screen);
    frame(); // the tenth frame with both held
    EXPECT_EQ(current_screen, ScreenMenu);
    EXPECT_EQ(input.a_held_frames, 0);
    EXPECT_EQ(input.b_held_frames, 0);
    EXPECT_EQ(input.start_debounce, 0);
    release_all();
    frame();
    EXPECT_EQ(drawn_screen, ScreenMenu);
    EXPECT_TRUE(shows_text(0, 0, "MENU"));
  }
}

TEST_F(ArcadeFrame, MenuHeldFourFramesLeavesFromEveryPhaseAndTheGameReopensAtItsTitle) {
  for (const Game& g : Games) {
    for (Phase leave_in : {Phase::Title, Phase::Playing, Phase::GameOver}) {
      SCOPED_TRACE(std::string(g.name) + " phase " + std::to_string(static_cast<int>(leave_in)));
      reset_everything();
      positions.arcade_pos = g.row;
      hw.tap(1);
      frames(2);
      if (leave_in != Phase::Title) {
        frames(2);
        hw.tap(1);
        frame();
        ASSERT_EQ(g.phase(), Phase::Playing);
        if (leave_in == Phase::GameOver)
          end_game(g, 4);
      }
      input.start_debounce = 2; // whatever the guard held, a Menu hold clears it
      hw.menuDown = true;
      frames(3);
      EXPECT_EQ(current_screen, g.screen);
      frame();
      EXPECT_EQ(current_screen, ScreenMenu);
      EXPECT_EQ(drawn_screen, ScreenMenu); // the fourth frame already draws MENU
      EXPECT_EQ(input.start_debounce, 0);
      EXPECT_EQ(g.phase(), leave_in);
      hw.menuDown = false;
      // Back through ARCADE: the title shows, not the game that was left.
      current_screen = ScreenArcade;
      positions.arcade_pos = g.row;
      hw.tap(1);
      frames(2);
      BlinkCounter = 0;
      frame();
      EXPECT_EQ(g.phase(), Phase::Title);
      EXPECT_TRUE(shows_text(7, g.prompt_y, "PRESS B TO START"));
    }
  }
}

TEST_F(ArcadeFrame, AShortMenuPressInAGameDoesNothing) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    start_game(g.row);
    hw.pressMenu();
    hw.menuDown = true;
    frame();
    hw.menuDown = false;
    frames(3);
    EXPECT_EQ(current_screen, g.screen);
    EXPECT_EQ(g.phase(), Phase::Playing);
  }
}

TEST_F(ArcadeFrame, HoldMenuHintShowsInTwoOfEveryFourPlayingFrames) {
  for (const Game& g : Games) {
    SCOPED_TRACE(g.name);
    reset_everything();
    start_game(g.row);
    BlinkCounter = 0;
    const bool expected[] = {true, true, false, false, true, true};
    for (bool shown : expected) {
      frame();
      ASSERT_EQ(g.phase(), Phase::Playing);
      EXPECT_EQ(shows_text(4, 118, "HOLD MENU TO EXIT"), shown);
    }
  }
}

TEST_F(ArcadeFrame, PressesQueueOnlyInTheTwoGamesThatSteerByThem) {
  struct Case {
    int row;
    bool queues;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE(c.row);
    reset_everything();
    positions.arcade_pos = c.row;
    hw.tap(1);
    frames(2); // now on the title
    for (int i = 0; i < 5; ++i)
      hw.tap(0);
    hw.tap(1);
    frame();
    EXPECT_EQ(input.a_press_queue, c.queues ? 3 : 0); // at most three are kept
    EXPECT_EQ(input.b_press_queue, c.queues ? 1 : 0); // the choosing tap was dropped on ARCADE
  }
}

} // namespace
