// ZURUZ ADEZ: groups on hand-made boards, the falling block's moves, clears, drops and the end.
#include "arcade_rig.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace zib;
using namespace zib::arcade_test;

class FishyBlox : public ArcadeRig {
protected:
  FishyBloxState& s = fishy_blox_state;

  // Twelve rows of seven: '.' an empty cell, a digit the colour of a block.
  void set_board(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), 12u);
    for (int r = 0; r < 12; ++r) {
      ASSERT_EQ(rows[r].size(), 7u);
      for (int c = 0; c < 7; ++c)
        s.board[r * 7 + c] = rows[r][c] == '.' ? FishyEmpty : rows[r][c] - '0';
    }
  }
  // Collects from cell as a landing does and returns the group's cells.
  std::set<int32_t> group_from(int32_t cell) {
    for (int32_t& slot : s.group)
      slot = FishyEmpty;
    s.group[0] = cell;
    s.group_size = 1;
    collect_group(cell);
    std::set<int32_t> cells;
    for (int32_t slot : s.group)
      if (slot != FishyEmpty)
        cells.insert(slot);
    EXPECT_EQ(static_cast<int32_t>(cells.size()), s.group_size);
    return cells;
  }
  // A falling block at (column, row), its next frame a move frame (first) or a fall frame.
  void falling(int32_t column, int32_t row, int32_t colour, bool next_is_fall) {
    s.piece_active = 1;
    s.piece_column = column;
    s.piece_row = row;
    s.piece_colour = colour;
    s.board[row * 7 + column] = colour;
    s.fall_timer = next_is_fall ? 1 : 0;
    s.move_left = s.move_right = 0;
  }
  void play() {
    start_game(1);
    s.phase = FishyPhasePlaying;
    // As if the starting B had been let go a while ago.
    input.a_press_queue = input.b_press_queue = 0;
    input.a_held_frames = input.b_held_frames = 0;
  }
};

TEST_F(FishyBlox, CollectGroupOnHandMadeBoards) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    int32_t start;
    std::set<int32_t> group;
  };
  const std::string e = ".......";
  const Case cases[] = {
      {"an L of three", {e, e, e, e, e, e, e, e, e, e, "..1....", "..11..."}, 80, {72, 79, 80}},
      {"a diagonal touch does not join", {e, e, e, e, e, e, e, e, e, e, "...2...", "..2.2.."}, 81, {81}},
      {"a group of seven among other colours",
       {e, e, e, e, e, e, e, e, e, "..3....", "..334..", "33331.."},
       80,
       {65, 72, 73, 77, 78, 79, 80}},
      {"no wrap from column 0 to the row above's column 6",
       {e, e, e, e, e, e, e, e, e, e, "......0", "0......"},
       77,
       {77}},
      {"row 0 is never searched from below",
       {"4......", "4......", "4......", "4......", e, e, e, e, e, e, e, e},
       21,
       {7, 14, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_board(c.board);
    EXPECT_EQ(group_from(c.start), c.group);
    EXPECT_EQ(s.group[0], c.start);
  }
}

TEST_F(FishyBlox, AFullBoardOfOneColourFitsTheGroupList) {
  for (int32_t& cell : s.board)
    cell = 2;
  EXPECT_EQ(group_from(83).size(), 77u); // all but row 0, which no landing searches
  EXPECT_EQ(group_from(0).size(), 84u);
  EXPECT_EQ(s.group[84], FishyEmpty);
}

TEST_F(FishyBlox, ALandingGroupOfThreeVanishesAndScoresItsSize) {
  play();
  const std::string e = ".......";
  set_board({e, e, e, e, e, e, e, e, e, e, "..5....", "..11..."});
  falling(4, 11, 1, true); // lands at once beside the two 1s
  s.clears_since_drop = 0;
  arcade_score.score = 10;
  frame();
  EXPECT_EQ(arcade_score.score, 13);
  EXPECT_EQ(s.piece_active, 0);
  EXPECT_EQ(s.clears_since_drop, 1);
  for (int32_t cell : {79, 80, 81})
    EXPECT_EQ(s.board[cell], FishyEmpty) << cell;
  EXPECT_EQ(s.board[72], 5); // the stone that rested on a cleared cell stays in the air
  frame();                   // the next block is spawned on row 0
  EXPECT_EQ(s.piece_active, 1);
  EXPECT_EQ(s.piece_row, 0);
}

TEST_F(FishyBlox, APairDoesNotVanish) {
  play();
  set_board({".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......",
             ".......", ".......", ".3.....", ".2....."});
  falling(2, 11, 2, true);
  frame(); // on the bottom row: lands, a pair of 2 does not vanish
  EXPECT_EQ(s.board[78], 2);
  EXPECT_EQ(s.board[79], 2);
  EXPECT_EQ(s.board[71], 3);
  EXPECT_EQ(s.clears_since_drop, 0);
  EXPECT_EQ(arcade_score.score, 0);
}

TEST_F(FishyBlox, TheFifthClearDropsBlocksIntoTheDropArea) {
  play();
  set_board({".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......",
             ".......", ".......", ".......", "00....."});
  falling(2, 11, 0, true);
  s.clears_since_drop = 4;
  hw.seeds = {777};
  frame();
  EXPECT_EQ(s.clears_since_drop, 0);
  int dropped = 0;
  for (int32_t cell = 0; cell < FishyCells; ++cell)
    if (s.board[cell] != FishyEmpty) {
      ++dropped;
      EXPECT_GE(cell, 61);
      EXPECT_LE(cell, 81);
    }
  EXPECT_GE(dropped, 1);
  EXPECT_LE(dropped, 4);
}

TEST_F(FishyBlox, DropsLandOnlyInCells61To81AndGiveUpWhenTheyAreFull) {
  std::set<int32_t> used;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    for (int32_t& cell : s.board)
      cell = FishyEmpty;
    std::srand(seed);
    drop_random_blocks();
    int n = 0;
    for (int32_t cell = 0; cell < FishyCells; ++cell)
      if (s.board[cell] != FishyEmpty) {
        used.insert(cell);
        ++n;
        EXPECT_LE(s.board[cell], 5);
      }
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 4);
  }
  EXPECT_EQ(*used.begin(), 61);
  EXPECT_EQ(*used.rbegin(), 81);
  for (int32_t cell = 61; cell <= 81; ++cell)
    s.board[cell] = 1;
  const std::vector<int32_t> before(std::begin(s.board), std::end(s.board));
  std::srand(5);
  drop_random_blocks();
  EXPECT_EQ(std::vector<int32_t>(std::begin(s.board), std::end(s.board)), before);
}

TEST_F(FishyBlox, ATapInAMoveFrameMovesLeftOnlyWhenItCanPassDownThatSide) {
  struct Case {
    const char* what;
    int32_t blocker; // an occupied cell, or -1
    int32_t column_after;
  };
  // The block at column 3, row 5 (cell 38): left is 37, below-left 43, below 45.
  for (const Case& c : {Case{"all clear", -1, 2}, Case{"below-left occupied", 44, 3},
                        Case{"left occupied, below clear", 37, 3}}) {
    SCOPED_TRACE(c.what);
    play();
    for (int32_t& cell : s.board)
      cell = FishyEmpty;
    falling(3, 5, 0, false);
    if (c.blocker >= 0)
      s.board[c.blocker] = 4;
    hw.tap(0);
    frame();
    EXPECT_EQ(s.piece_column, c.column_after);
    EXPECT_EQ(s.piece_row, 5);
    EXPECT_EQ(s.board[5 * 7 + c.column_after], 0);
  }
}

TEST_F(FishyBlox, ARequestInAFallFrameGoesDiagonallyEvenPastABlockBeside) {
  play();
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  falling(3, 5, 0, true);
  s.board[37] = 4; // left of the block; below (45) and below-left (44) are clear
  hw.tap(0);
  frame();
  EXPECT_EQ(s.piece_column, 2);
  EXPECT_EQ(s.piece_row, 6);
  EXPECT_EQ(s.board[44], 0);
  EXPECT_EQ(s.board[38], FishyEmpty);
}

TEST_F(FishyBlox, HeldButtonsRequestEveryFrameFromTheFourthOn) {
  play();
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  falling(6, 0, 0, false);
  hold(1, true); // B held two frames at column 6: nothing
  frames(2);
  release_all();
  hold(0, true);
  std::vector<int32_t> columns;
  for (int i = 0; i < 6; ++i) {
    frame();
    columns.push_back(s.piece_column);
  }
  // No press queued: the hold requests from its fourth frame on, every frame, moving aside on move
  // frames and diagonally on fall frames.
  EXPECT_EQ(columns, (std::vector<int32_t>{6, 6, 6, 5, 4, 3}));
}

TEST_F(FishyBlox, QueuedTapsAreTakenOnePerFrameEvenWithoutABlock) {
  play();
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  s.piece_active = 0;
  hw.tap(0);
  hw.tap(0);
  hw.tap(0);
  frame(); // spawns; one press taken
  EXPECT_EQ(input.a_press_queue, 2);
  frame();
  EXPECT_EQ(input.a_press_queue, 1);
  frame();
  EXPECT_EQ(input.a_press_queue, 0);
}

TEST_F(FishyBlox, NoSideMoveOnTheBottomRowOrPastTheWalls) {
  struct Case {
    int32_t column, row;
    int button;
  };
  for (const Case& c : {Case{3, 11, 0}, Case{3, 11, 1}, Case{0, 4, 0}, Case{6, 4, 1}}) {
    SCOPED_TRACE(c.column * 100 + c.row * 10 + c.button);
    play();
    for (int32_t& cell : s.board)
      cell = FishyEmpty;
    falling(c.column, c.row, 1, false);
    hw.tap(c.button);
    frame();
    EXPECT_EQ(s.piece_column, c.column);
  }
}

TEST_F(FishyBlox, ABlockThatCannotLeaveTheTopRowEndsTheGameShowingOnlyScoreAndBackdrop) {
  play();
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  s.board[7 + 3] = 5;
  s.board[83] = 2;
  falling(3, 0, 1, false);
  const int32_t backdrop = s.backdrop_frame;
  frame(); // move frame: nothing asked, it stays
  EXPECT_EQ(s.phase, FishyPhasePlaying);
  frame(); // fall frame: it lands on row 0
  EXPECT_EQ(s.phase, FishyPhaseGameOver);
  clear_frame();
  draw_string(0, 0, "SCORE: 0000");
  draw_bitmap(FishyBloxBackdrop[1 - backdrop], 128, 128, 0, 0);
  EXPECT_TRUE(std::equal(WorkFrame, WorkFrame + FrameBytes, frame_buffer()));
}

TEST_F(FishyBlox, AMoveFrameCanSaveABlockFromTheTopRow) {
  play();
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  s.board[7 + 3] = 5;
  falling(3, 0, 1, false);
  hw.tap(1); // right: below-right (11) is clear
  frames(2);
  EXPECT_EQ(s.phase, FishyPhasePlaying);
  EXPECT_EQ(s.piece_column, 4);
  EXPECT_EQ(s.piece_row, 1);
}

TEST_F(FishyBlox, AStartEmptiesTheBoardAndDropsOneToFourBlocks) {
  for (int32_t& cell : s.board)
    cell = 3;
  start_game(1);
  int n = 0;
  for (int32_t cell = 0; cell < FishyCells; ++cell)
    if (s.board[cell] != FishyEmpty) {
      ++n;
      EXPECT_GE(cell, 61);
      EXPECT_LE(cell, 81);
    }
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 4);
  EXPECT_EQ(s.piece_active, 0);
}

TEST_F(FishyBlox, TheExitFrameShowsOnlyTheScoreLine) {
  play();
  hold(0, true);
  hold(1, true);
  frames(9);
  arcade_score.score = 27;
  frame();
  ASSERT_EQ(current_screen, ScreenMenu);
  clear_frame();
  draw_string(0, 0, "SCORE: 0027");
  EXPECT_TRUE(std::equal(WorkFrame, WorkFrame + FrameBytes, frame_buffer()));
}

} // namespace
