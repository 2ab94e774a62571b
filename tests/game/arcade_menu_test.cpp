// The ARCADE screen: stepping, choosing, leaving and clicks.
#include "arcade_rig.h"

namespace {

using namespace zib;
using namespace zib::arcade_test;

using ArcadeMenu = ArcadeRig;

// A held from the start moves the cursor on the second frame and on every other frame after it, so
// the eighth frame takes it from 3, EXIT, back to 0.
TEST_F(ArcadeMenu, HeldAStepsEverySecondFrameAndWrapsFromExit) {
  hold(0, true);
  const int32_t expected[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 1};
  for (int32_t pos : expected) {
    EXPECT_EQ(frame(), 250000);
    EXPECT_EQ(positions.arcade_pos, pos);
  }
  EXPECT_EQ(current_screen, ScreenArcade);
}

// B held alone opens the row under the cursor on its second frame, which start_game relies on;
// with A down as well, no row may open.
TEST_F(ArcadeMenu, AAndBTogetherDoNothing) {
  hold(0, true);
  hold(1, true);
  frames(8);
  EXPECT_EQ(positions.arcade_pos, 0);
  EXPECT_EQ(current_screen, ScreenArcade);
}

TEST_F(ArcadeMenu, BTapOnExitReturnsToMenuWithItsCursorKept) {
  positions.menu_pos = 2; // MENU's ARCADE row
  positions.arcade_pos = 3;
  hw.tap(1);
  frame();
  frame();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(positions.menu_pos, 2);
  // Had the first frame made the switch, the second would have been drawn as MENU, so this also
  // pins the choice to the tap's second frame.
  EXPECT_EQ(drawn_screen, ScreenArcade); // the choosing frame is still drawn as ARCADE
  EXPECT_TRUE(shows_text(0, 0, "ARCADE"));
}

TEST_F(ArcadeMenu, MenuPressReturnsToMenuAndTheCursorStaysForNextTime) {
  positions.menu_pos = 2;
  positions.arcade_pos = 2;
  hw.pressMenu();
  frame();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(positions.menu_pos, 2);
  // Set directly, without choosing ARCADE in MENU, so the row checked is the one kept in
  // positions.
  current_screen = ScreenArcade;
  frame();
  EXPECT_EQ(positions.arcade_pos, 2);
}

TEST_F(ArcadeMenu, RowsAndTheSelectedUnderline) {
  struct Case {
    int32_t pos;
    int line; // the underline's visible row
    int chars;
  };
  for (const Case& c : {Case{0, 34, 12}, Case{1, 46, 10}, Case{2, 58, 8}, Case{3, 94, 4}}) {
    positions.arcade_pos = c.pos;
    frame();
    EXPECT_TRUE(shows_text(0, 0, "ARCADE"));
    EXPECT_TRUE(shows_text(0, 24, "DODE RIDODIV"));
    EXPECT_TRUE(shows_text(0, 36, "ZURUZ ADEZ"));
    EXPECT_TRUE(shows_text(0, 48, "DERE VOV"));
    EXPECT_TRUE(shows_text(0, 84, "EXIT"));
    for (int row : {34, 46, 58, 94}) {
      // Each character is 7 pixels wide, so DODE RIDODIV gives 12 * 7 = 84. A label's cell ends
      // one row above its underline, 24 to 33 for the first, so these rows hold no text.
      const int expected = row == c.line ? 7 * c.chars : 0;
      EXPECT_EQ(lit_in(0, row, 127, row), expected) << "cursor " << c.pos << " row " << row;
    }
  }
}

TEST_F(ArcadeMenu, EachRowOpensItsGameAtItsTitle) {
  struct Case {
    int32_t pos;
    int32_t screen;
  };
  for (const Case& c : {Case{0, ScreenNekoInvader}, Case{1, ScreenFishyBlox}, Case{2, ScreenLongCat}}) {
    current_screen = ScreenArcade;
    // Each game is left past its title, so the prompt below shows only if opening the row resets
    // that.
    neko_invader_state.started = true;
    fishy_blox_state.phase = FishyPhaseGameOver;
    long_cat_state.phase = LongCatPhasePlaying;
    positions.arcade_pos = c.pos;
    hw.tap(1);
    frames(2);
    ASSERT_EQ(current_screen, c.screen);
    BlinkCounter = 0; // the prompt shows in the first two of every four blinks
    frame();
    EXPECT_TRUE(shows_text(7, c.pos == 0 ? 100 : 118, "PRESS B TO START")) << c.pos;
    EXPECT_EQ(frame_delay, ArcadeFrameDelay);
  }
}

TEST_F(ArcadeMenu, ClicksChooseRowsByTheirBands) {
  struct Case {
    int y;
    int32_t screen;
  };
  // A band starts two rows above its label (22 for 24, 82 for 84) and takes in the label's last
  // row (45, 57, 93).
  for (const Case& c : {Case{22, ScreenNekoInvader}, Case{45, ScreenFishyBlox}, Case{57, ScreenLongCat},
                        Case{82, ScreenMenu}, Case{93, ScreenMenu}}) {
    current_screen = ScreenArcade;
    hw.click(10, c.y);
    frame();
    EXPECT_EQ(current_screen, c.screen) << c.y;
  }
  current_screen = ScreenArcade;
  positions.arcade_pos = 1;
  hw.click(10, 70); // between DERE VOV and EXIT: nothing
  frame();
  EXPECT_EQ(current_screen, ScreenArcade);
  EXPECT_EQ(positions.arcade_pos, 1);
}

} // namespace
