// Display clicks: hit rows of each list screen, dropped clicks, and touch_enabled.
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;

using Touch = SpineTest;

TEST_F(Touch, ClickOnAMenuRowSelectsAndOpensIt) {
  struct Case {
    int y;
    int32_t screen;
    int32_t menu_pos;
  };
  // Rows are 12 pixels high from y = 22, so y = 45 gives (45 - 22) / 12 = 1 and y = 58 gives 3.
  // The pairs 45/57 and 57/58 sit at the edges of their rows.
  const Case cases[] = {{22, ScreenSettings, 0}, {34, ScreenStats, 1},   {45, ScreenStats, 1},
                        {57, ScreenArcade, 2},   {58, ScreenCredits, 3}, {69, ScreenCredits, 3},
                        {70, ScreenPet, 4},      {81, ScreenPet, 4}};
  for (const Case& c : cases) {
    show(ScreenMenu);
    positions.menu_pos = 0;
    hw.click(30, c.y);
    // A click acts in the frame that takes it, while a tap of B needs two.
    tick();
    EXPECT_EQ(current_screen, c.screen) << "y " << c.y;
    EXPECT_EQ(positions.menu_pos, c.menu_pos) << "y " << c.y;
  }
}

TEST_F(Touch, ClickBelowTheLastMenuRowChangesNothingButTheHeldCounts) {
  show(ScreenMenu);
  positions.menu_pos = 2;
  hw.down[0] = true;
  tick();           // A counted once
  hw.click(10, 82); // just below EXIT (rows cover 22..81)
  // A is still down, so this frame would bring its count to 2 and move the cursor to row 3. The
  // click restarts the count although it hits no row.
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(positions.menu_pos, 2) << "the A count restarted, so A has not stepped";
  EXPECT_EQ(input.a_held_frames, 0);
  hw.click(10, 10); // the title
  // The held A would leave a count of 1 here, so the 0 shows that a click above the rows restarts
  // it too.
  tick();
  EXPECT_EQ(input.a_held_frames, 0);
  EXPECT_EQ(positions.menu_pos, 2);
}

TEST_F(Touch, ClickOnUpdateRowOpensThePage) {
  hw.newerVersion = "3.1.4";
  show(ScreenMenu);
  // y = 75 falls in row 4, (75 - 22) / 12, which is UPDATE while a newer version is known. Without
  // one, the same place is EXIT.
  hw.click(0, 75);
  tick();
  EXPECT_EQ(hw.updatePageOpens, 1);
  EXPECT_EQ(positions.menu_pos, 4);
  EXPECT_EQ(current_screen, ScreenMenu);
}

TEST_F(Touch, ResetConfirmationChoosesByColumnOnItsLine) {
  struct Case {
    int x, y;
    int32_t choice; // -1: nothing chosen
  };
  // The line covers y = 82 to 93. On it, x up to 55 gives choice 0 and 56 to 111 gives choice 1,
  // while 112 and beyond give nothing.
  const Case cases[] = {{55, 85, 0},   {0, 82, 0},   {56, 85, 1}, {111, 93, 1},
                        {112, 85, -1}, {60, 81, -1}, {60, 94, -1}};
  for (const Case& c : cases) {
    show(ScreenResetConfirm);
    positions.reset_choice = 7; // a value no click sets
    // The direct call tests the hit alone: no frame follows that could act on the choice.
    handle_touch(c.x, c.y);
    EXPECT_EQ(positions.reset_choice, c.choice < 0 ? 7 : c.choice) << c.x << "," << c.y;
  }
}

TEST_F(Touch, SettingsClickSelectsTheRowUnderIt) {
  struct Case {
    int y;
    int32_t row; // -1: no row
  };
  // Seven rows of 12 pixels fill y = 22 to 105. y = 94 gives (94 - 22) / 12 = 6, the last one.
  const Case cases[] = {{21, -1}, {22, 0}, {33, 0}, {34, 1}, {94, 6}, {105, 6}, {106, -1}};
  for (const Case& c : cases) {
    show(ScreenSettings);
    positions.settings_pos = 9; // a value no click sets
    handle_touch(5, c.y);
    EXPECT_EQ(positions.settings_pos, c.row < 0 ? 9 : c.row) << "y " << c.y;
  }
}

TEST_F(Touch, ArcadeClickSetsItsRowAndExitLiesApart) {
  struct Case {
    int y;
    int32_t row;
  };
  // Rows 0 to 2 end at y = 57, then two row heights stay empty. EXIT at 82 to 93 is position 3,
  // although its place on the display would be row 5, so the position cannot come from the
  // division alone.
  const Case cases[] = {{22, 0}, {45, 1}, {57, 2}, {58, -1}, {81, -1}, {82, 3}, {93, 3}, {94, -1}};
  for (const Case& c : cases) {
    show(ScreenArcade);
    positions.arcade_pos = 9; // a value no click sets
    handle_touch(5, c.y);
    EXPECT_EQ(positions.arcade_pos, c.row < 0 ? 9 : c.row) << "y " << c.y;
  }
}

TEST_F(Touch, StatsTakesAClickAnywhereBackToMenu) {
  show(ScreenStats);
  // The bottom right corner of the display, far from any list row.
  hw.click(127, 127);
  tick();
  EXPECT_EQ(drawn_screen, ScreenMenu);
}

TEST_F(Touch, ScreensWithoutClicksDropThem) {
  show(ScreenPet);
  hw.down[0] = true;
  tick();
  hw.click(10, 30);
  tick();
  EXPECT_EQ(current_screen, ScreenPet);
  // Two held frames give 2. On a list screen the click would have put the count back to 0.
  EXPECT_EQ(input.a_held_frames, 2) << "a dropped click leaves the counts alone";
  EXPECT_EQ(hw.touchX, -1) << "the click was taken";
}

// The press is handled before the click, which then meets the pet screen and is dropped. The other
// way round, the click would open STATS and the press would lead back to MENU.
TEST_F(Touch, ClickAfterAMenuPressLeftMenuIsDropped) {
  show(ScreenMenu);
  hw.pressMenu();
  hw.click(10, 34); // would open STATS
  tick();
  EXPECT_EQ(current_screen, ScreenPet);
}

TEST_F(Touch, TouchEnabledFollowsTheDrawnScreen) {
  struct Case {
    int32_t screen;
    bool enabled;
  };
  const Case cases[] = {{ScreenMenu, true},     {ScreenArcade, true}, {ScreenResetConfirm, true},
                        {ScreenSettings, true}, {ScreenStats, true},  {ScreenPet, false},
                        {ScreenCredits, false}, {ScreenIdle, false},  {ScreenNekoInvader, false}};
  for (const Case& c : cases) {
    drawn_screen = c.screen;
    EXPECT_EQ(touch_enabled(), c.enabled) << c.screen;
  }
  // After a frame that left MENU, it is the screen just drawn that counts.
  show(ScreenMenu);
  tick();
  EXPECT_TRUE(touch_enabled());
  // The press is drawn as the pet screen within the same tick, so clicks are off straight
  // afterwards.
  hw.pressMenu();
  tick();
  EXPECT_FALSE(touch_enabled());
}

} // namespace
