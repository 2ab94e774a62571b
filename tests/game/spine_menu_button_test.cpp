// The Menu button: the press table, presses during an evolution, and the hold that leaves games.
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;

using MenuButton = SpineTest;

TEST_F(MenuButton, PressMovesByTheTableAndClearsCountsAndStep) {
  struct Case {
    int32_t from, to;
    int32_t menu_pos_before, menu_pos_after;
  };
  const Case cases[] = {
      {ScreenPet, ScreenMenu, 3, 0},    {ScreenMenu, ScreenPet, 3, 0},
      {ScreenArcade, ScreenMenu, 2, 2}, {ScreenSettings, ScreenMenu, 0, 0},
      {ScreenStats, ScreenMenu, 1, 1},  {ScreenResetConfirm, ScreenSettings, 0, 0},
      {ScreenIdle, ScreenPet, 4, 4},
  };
  // The cases run one after another in the same game, so each sets the screen, cursor and counts
  // it depends on.
  for (const Case& c : cases) {
    current_screen = c.from;
    positions.menu_pos = c.menu_pos_before;
    positions.step = 7;
    pet.silent_frames = 55;
    // With A down this becomes 2, the count at which a list steps. Left uncleared on the way from
    // ARCADE to MENU, it would move the cursor from 2 to 3, and the table expects 2.
    input.a_held_frames = 1;
    hw.down[0] = true; // held through the press: counted to 2, then cleared by the move
    hw.pressMenu();
    tick();
    hw.down[0] = false;
    EXPECT_EQ(drawn_screen, c.to) << "from " << c.from << ": the move is drawn in the same frame";
    EXPECT_EQ(positions.menu_pos, c.menu_pos_after) << "from " << c.from;
    EXPECT_EQ(input.a_held_frames, 0) << "from " << c.from << ": the new screen must not act on the old hold";
    if (c.from == ScreenIdle) {
      // Cleared by the move, then counted once by the silent pet frame drawn in the same tick.
      EXPECT_EQ(pet.silent_frames, 1);
    }
    tick();
  }
}

TEST_F(MenuButton, StatsReturnsToMenuWithTheCursorKeptAndMenuGoesToThePet) {
  show(ScreenMenu);
  positions.menu_pos = 1;
  hw.tap(1);
  // B acts once it has been held for two frames, so the first tick still stays on MENU.
  tick(2);
  ASSERT_EQ(current_screen, ScreenStats);
  hw.pressMenu();
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(zib::test::underlined_list_row(), 1);
  hw.pressMenu();
  tick();
  EXPECT_EQ(current_screen, ScreenPet);
  hw.pressMenu();
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
  // The cursor stood on row 1 when MENU was left for the pet. That way round it goes back to row
  // 0, while the return from STATS above kept it.
  EXPECT_EQ(zib::test::underlined_list_row(), 0);
}

TEST_F(MenuButton, PressOnScreensOutsideTheTableIsConsumed) {
  for (int32_t screen : {ScreenIntro, ScreenCredits, ScreenNekoInvader, ScreenDeath}) {
    current_screen = screen;
    // Step 0 keeps the death animation away from its dark frame at step 12, which would move on to
    // the pet screen.
    positions.step = 0;
    hw.pressMenu();
    tick();
    EXPECT_FALSE(hw.menuPressed) << screen;
    // The drawn screen is compared because a screen may already have chosen its successor by the
    // end of the frame.
    EXPECT_EQ(drawn_screen, screen);
  }
}

TEST_F(MenuButton, PressDuringAnEvolutionDoesNothingAndIsNotKept) {
  // Each pass sets exactly one of the two evolution flags, so either alone must block the press.
  for (bool final : {false, true}) {
    show(ScreenMenu);
    pet.evolving = !final;
    pet.final_evolving = final;
    hw.pressMenu();
    tick();
    EXPECT_EQ(current_screen, ScreenMenu);
    // With both flags clear, a press that had been kept would now lead from MENU to the pet
    // screen.
    pet.evolving = pet.final_evolving = false;
    tick();
    EXPECT_EQ(current_screen, ScreenMenu) << "the press was dropped, not kept for later";
  }
}

TEST_F(MenuButton, HoldLeavesAGameOnTheFourthHeldFrame) {
  for (int32_t screen : {ScreenCredits, ScreenNekoInvader, ScreenFishyBlox, ScreenLongCat}) {
    show(screen);
    input.start_debounce = 2;
    positions.step = 9;
    hw.menuDown = true;
    // Three held frames are one short of the limit, and the next tick is the fourth.
    tick(3);
    EXPECT_EQ(current_screen, screen) << screen;
    tick();
    EXPECT_EQ(drawn_screen, ScreenMenu) << screen << ": MENU is drawn in the fourth frame";
    EXPECT_EQ(input.start_debounce, 0);
    EXPECT_EQ(positions.step, 0);
    // Holding on does nothing more, even if a game is entered meanwhile.
    current_screen = screen;
    // These are held frames five to ten. The exit belongs to the fourth frame alone, not to every
    // later count, or the game just entered would be left at once.
    tick(6);
    EXPECT_EQ(current_screen, screen) << screen;
    // A released frame brings the count back to 0, which the next screen in the loop needs in
    // order to start its own hold from the beginning.
    hw.menuDown = false;
    tick();
    EXPECT_EQ(input.menu_held_frames, 0);
  }
}

// The two holds add up to six frames before the check, but the released frame between them
// restarts the count, so neither reaches four until the last tick.
TEST_F(MenuButton, HoldNeedsConsecutiveFrames) {
  show(ScreenLongCat);
  hw.menuDown = true;
  tick(3);
  hw.menuDown = false;
  tick();
  hw.menuDown = true;
  tick(3);
  EXPECT_EQ(current_screen, ScreenLongCat);
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
}

// The press and the hold start in the same frame. The press opens MENU, and the ten further held
// frames pass the limit of four without effect, since MENU is not one of the screens a hold
// leaves.
TEST_F(MenuButton, LongHoldOnThePetScreenOnlyOpensMenuByItsPress) {
  show(ScreenPet);
  hw.pressMenu();
  hw.menuDown = true;
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
  tick(10);
  EXPECT_EQ(current_screen, ScreenMenu);
  EXPECT_EQ(positions.menu_pos, 0);
}

} // namespace
