// MENU: the button idiom, wrap-around, the UPDATE row and what each row opens.
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;
using zib::test::underlined_list_row;

class Menu : public SpineTest {
protected:
  void SetUp() override {
    // The base set-up must run first: its game_init selects the intro, which would undo an earlier
    // show.
    SpineTest::SetUp();
    show(ScreenMenu);
  }
};

TEST_F(Menu, TapOfAMovesTheCursorByExactlyOneRow) {
  EXPECT_EQ(tick(), 250000);
  EXPECT_EQ(underlined_list_row(), 0);
  hw.tap(0); // pressed and released between two frames: reads held for two frames
  // The step comes in the second frame. The two further ticks show that the same tap does not step
  // again.
  tick(4);
  EXPECT_EQ(positions.menu_pos, 1);
  EXPECT_EQ(underlined_list_row(), 1);
}

TEST_F(Menu, AHeldStepsEverySecondFrameAndBothHeldDoNothing) {
  hw.down[0] = true;
  // The count goes 1, then 2, which steps and restarts it at 0. The cursor therefore moves in
  // frames 2, 4 and 6.
  const int expected[] = {0, 1, 1, 2, 2, 3};
  for (int e : expected) {
    tick();
    EXPECT_EQ(positions.menu_pos, e);
  }
  // A has just stepped, so both counts now grow together from 0. A button fires only while the
  // other count is 0, so neither does.
  hw.down[1] = true;
  tick(6);
  EXPECT_EQ(positions.menu_pos, 3);
  EXPECT_EQ(current_screen, ScreenMenu);
}

TEST_F(Menu, CursorWrapsFromExitToSettings) {
  positions.menu_pos = 4; // EXIT without UPDATE
  hw.tap(0);
  tick(2);
  EXPECT_EQ(positions.menu_pos, 0);

  // A newer version makes the list six rows long, so the same position 4 is no longer the last and
  // steps on to 5 instead of wrapping.
  hw.newerVersion = "1.2.0";
  positions.menu_pos = 4; // UPDATE now sits here, EXIT below it
  hw.tap(0);
  tick(2);
  EXPECT_EQ(positions.menu_pos, 5);
  hw.tap(0);
  tick(2);
  EXPECT_EQ(positions.menu_pos, 0);
}

TEST_F(Menu, CursorOnExitStaysOnExitWhenUpdateDisappears) {
  hw.newerVersion = "1.2.0";
  positions.menu_pos = 5;
  tick();
  EXPECT_EQ(underlined_list_row(), 5);
  // Without UPDATE the last row is 4, so position 5 would lie past the end. It is corrected before
  // drawing, as the underline is already on row 4 in the same frame.
  hw.newerVersion.clear();
  tick();
  EXPECT_EQ(positions.menu_pos, 4);
  EXPECT_EQ(underlined_list_row(), 4);
}

TEST_F(Menu, UpdateRowShowsTheVersionRightAlignedAndOpensThePage) {
  hw.newerVersion = "1.2.0";
  positions.menu_pos = 4;
  tick();
  // The helper samples x = 0 and x = 6, and both are dark when the underline starts at 93. The
  // five characters take 35 pixels, 93 to 127, or 7 each.
  EXPECT_EQ(underlined_list_row(), -1) << "the UPDATE row underlines its value, not its label";
  // "1.2.0" ends at the right edge: underline from x = 93 on row 24 + 48 + 10.
  EXPECT_TRUE(zib::test::published_lit(93, 82));
  EXPECT_TRUE(zib::test::published_lit(127, 82));
  EXPECT_FALSE(zib::test::published_lit(92, 82));
  hw.tap(1);
  tick(2);
  EXPECT_EQ(hw.updatePageOpens, 1);
  EXPECT_EQ(current_screen, ScreenMenu);
}

TEST_F(Menu, BOnARowOpensItsScreen) {
  struct Case {
    int32_t row;
    int32_t screen;
  };
  // No newer version is set here, so row 4 is EXIT and leads to the pet screen. The count of
  // opened update pages at the end confirms it.
  const Case cases[] = {
      {0, ScreenSettings}, {1, ScreenStats}, {2, ScreenArcade}, {3, ScreenCredits}, {4, ScreenPet}};
  for (const Case& c : cases) {
    show(ScreenMenu);
    positions.menu_pos = c.row;
    // A stale cursor from an earlier visit, which opening SETTINGS must put back to 0.
    positions.settings_pos = 3;
    hw.tap(1);
    tick();
    EXPECT_EQ(current_screen, ScreenMenu) << "B acts once held for two frames";
    tick();
    EXPECT_EQ(current_screen, c.screen) << "row " << c.row;
    if (c.screen == ScreenSettings) {
      EXPECT_EQ(positions.settings_pos, 0);
    }
  }
  EXPECT_EQ(hw.updatePageOpens, 0);
}

TEST_F(Menu, ListsItsRowsInOrder) {
  // The caller provides the array. The function fills it from the front and returns how many
  // entries are in use, five or six here.
  const char* rows[MaxMenuItems];
  ASSERT_EQ(menu_items(rows), 5);
  const char* expected[] = {"SETTINGS", "STATS", "ARCADE", "CREDITS", "EXIT"};
  for (int i = 0; i < 5; ++i)
    EXPECT_STREQ(rows[i], expected[i]);
  // UPDATE goes in before EXIT, which moves from index 4 to 5. Cursor positions depend on this
  // order.
  hw.newerVersion = "2.0.0";
  ASSERT_EQ(menu_items(rows), 6);
  EXPECT_STREQ(rows[4], "UPDATE");
  EXPECT_STREQ(rows[5], "EXIT");
}

// No game is needed, since the function works on the two counts alone. A count of 2 or more fires
// if the other is 0, and 5 fires just like 2. When nothing fires, both counts stay: after 2 and 1,
// releasing B lets A fire in the next frame.
TEST(ListButtons, OneButtonHeldTwoFramesFiresAndRestartsItsCount) {
  struct Case {
    int32_t a, b;
    ListInput result;
    int32_t a_after, b_after;
  };
  const Case cases[] = {{1, 0, ListNone, 1, 0}, {2, 0, ListStep, 0, 0}, {5, 0, ListStep, 0, 0},
                        {0, 2, ListAct, 0, 0},  {2, 1, ListNone, 2, 1}, {3, 3, ListNone, 3, 3},
                        {0, 1, ListNone, 0, 1}};
  for (const Case& c : cases) {
    input.a_held_frames = c.a;
    input.b_held_frames = c.b;
    EXPECT_EQ(read_list_buttons(), c.result) << c.a << "," << c.b;
    EXPECT_EQ(input.a_held_frames, c.a_after);
    EXPECT_EQ(input.b_held_frames, c.b_after);
  }
}

} // namespace
