// The SETTINGS screen's rows, their wrap-around from stored values out of range, the reset
// confirmation and what a data reset keeps.
#include "pet_fixture.h"

namespace zib::test {
namespace {

// Opens the SETTINGS screen on top of the started pet save. Button 0 moves the cursor or the
// choice, and button 1 acts on it.
class Settings : public PetTest {
protected:
  void SetUp() override {
    PetTest::SetUp();
    show(ScreenSettings);
  }
  void press_b() {
    hw.tap(1);
    // A tap takes effect on its second frame, so a press needs two ticks before its result can be
    // checked.
    tick(2);
  }
  void press_a() {
    hw.tap(0);
    tick(2);
  }
  // The published SETTINGS row r shows `label` with `value`.
  bool row_shows(int r, const char* label, const char* value) {
    // Rows lie 12 pixels apart from y 24 and ten pixel rows of each are compared, so row 4 covers
    // 72 to 81. The expected row is drawn with the present cursor, since the underline depends on
    // it.
    return rows_match(24 + 12 * r, 24 + 12 * r + 9,
                      [&] { draw_list_row(r, label, value, positions.settings_pos == r); });
  }
};

TEST_F(Settings, ANewSaveShowsItsDefaults) {
  // BRIGHTNESS is stored here and SENSITIVITY by the fixture; the other rows show what the started
  // save holds.
  hw.values[KeyBrightness] = 2;
  apply_settings();
  tick();
  EXPECT_TRUE(rows_match(0, 9, [] { draw_title("SETTINGS"); }));
  EXPECT_TRUE(row_shows(0, "BRIGHTNESS:", "HI"));
  EXPECT_TRUE(row_shows(1, "SENSITIVITY:", "MED"));
  EXPECT_TRUE(row_shows(2, "XP FROM:", "LIVE"));
  EXPECT_TRUE(row_shows(3, "HARDCORE:", "OFF"));
  EXPECT_TRUE(row_shows(4, "SKIN:", "CLASSIC"));
  EXPECT_TRUE(row_shows(5, "RESET DATA", nullptr));
  EXPECT_TRUE(row_shows(6, "BACK", nullptr));
  EXPECT_EQ(underlined_list_row(), -1) << "the BRIGHTNESS value is underlined, not its label";
  EXPECT_EQ(tick(), 250000);
}

TEST_F(Settings, ACursorWrapsAfterTheSeventhRow) {
  for (int i = 1; i <= 7; ++i) {
    press_a();
    EXPECT_EQ(positions.settings_pos, i % 7);
  }
  // Row 5 has no value, so the underline goes under its label and underlined_list_row can find it,
  // unlike row 0.
  positions.settings_pos = 5;
  tick();
  EXPECT_EQ(underlined_list_row(), 5);
}

TEST_F(Settings, BrightnessCyclesAndWritesAtOnce) {
  hw.values[KeyBrightness] = 2;
  apply_settings();
  const struct {
    uint32_t stored;
    uint8_t byte;
    const char* text;
  } steps[] = {{0, 63, "LOW"}, {1, 127, "MED"}, {2, 255, "HI"}};
  for (const auto& s : steps) {
    press_b();
    EXPECT_EQ(hw.values[KeyBrightness], s.stored);
    EXPECT_EQ(display_brightness(), s.byte);
    EXPECT_TRUE(row_shows(0, "BRIGHTNESS:", s.text));
  }
}

TEST_F(Settings, OutOfRangeStoredValuesShowModuloThreeAndStepIntoRange) {
  // Shown modulo 3, 4294967295 gives 0 for LOW, 7 gives 1 for MED and skin 10 gives 1. The display
  // does not follow the modulo: it stays at full 255 until the value is stepped into range.
  hw.values[KeyBrightness] = 4294967295u;
  hw.values[KeySensitivity] = 7;
  hw.values[KeyHardcore] = 5;
  hw.values[KeySkin] = 10;
  apply_settings();
  tick();
  EXPECT_EQ(display_brightness(), 255);
  EXPECT_TRUE(row_shows(0, "BRIGHTNESS:", "LOW"));
  EXPECT_TRUE(row_shows(1, "SENSITIVITY:", "MED"));
  EXPECT_TRUE(row_shows(3, "HARDCORE:", "OFF"));
  EXPECT_EQ(settings.skin_choice, 1u);
  press_b();
  EXPECT_EQ(hw.values[KeyBrightness], 0u) << "4294967295 + 1 wraps to 0";
  EXPECT_EQ(display_brightness(), 63);
  // Stepping does not use the modulo: 7 becomes 8, which is past the last choice and so turns into
  // 0, where 8 modulo 3 would give 2. The stored 5 of HARDCORE goes to 0 in the same way.
  positions.settings_pos = RowSensitivity;
  press_b();
  EXPECT_EQ(hw.values[KeySensitivity], 0u);
  positions.settings_pos = RowHardcore;
  press_b();
  EXPECT_EQ(hw.values[KeyHardcore], 0u);
}

TEST_F(Settings, HardcoreOnStartsACountdownAndOffLeavesItsLength) {
  positions.settings_pos = RowHardcore;
  // A count left over from an earlier countdown must be cleared, or the new one would start 40
  // frames in.
  pet.hardcore_elapsed = 40;
  press_b();
  EXPECT_EQ(hw.values[KeyHardcore], 1u);
  const uint32_t total = hw.values[KeyHardcoreCountdownTotal];
  EXPECT_GE(total, 30u);
  EXPECT_LE(total, 300u);
  EXPECT_EQ(pet.hardcore_elapsed, 0);
  EXPECT_TRUE(row_shows(3, "HARDCORE:", "ON"));
  // Switching off writes just the flag; the length drawn when it was switched on stays stored.
  press_b();
  EXPECT_EQ(hw.values[KeyHardcore], 0u);
  EXPECT_EQ(hw.values[KeyHardcoreCountdownTotal], total);
}

TEST_F(Settings, XpFromTogglesBetweenLiveAndAll) {
  // Stored 0 means LIVE and 1 means ALL, and the second press returns to 0.
  positions.settings_pos = RowXpFrom;
  press_b();
  EXPECT_EQ(hw.values[KeyXpFrom], 1u);
  EXPECT_TRUE(row_shows(2, "XP FROM:", "ALL"));
  press_b();
  EXPECT_EQ(hw.values[KeyXpFrom], 0u);
  EXPECT_TRUE(row_shows(2, "XP FROM:", "LIVE"));
}

TEST_F(Settings, SkinCyclesThroughLockedSkinsShowingTheirLevels) {
  positions.settings_pos = RowSkin;
  // The cursor steps onto locked skins too and stores them; the row then shows the level that
  // unlocks the skin in place of its name.
  press_b();
  EXPECT_TRUE(row_shows(4, "SKIN:", "LV 15")) << "a new save: CALICO is locked";
  // KeyUnlocks is a set of bits: 2 stands for CALICO, and with bit 4 clear the third skin stays
  // locked.
  hw.values[KeyUnlocks] = 2; // CALICO unlocked only
  tick();
  EXPECT_TRUE(row_shows(4, "SKIN:", "CALICO"));
  press_b();
  EXPECT_EQ(hw.values[KeySkin], 2u);
  EXPECT_TRUE(row_shows(4, "SKIN:", "LV 30"));
  // The stored choice and the skin drawn are separate: the choice remains 2 while the pet falls
  // back to skin 0.
  EXPECT_EQ(shown_skin(), 0) << "a locked GUITAR shows the CLASSIC face";
  press_b();
  EXPECT_EQ(hw.values[KeySkin], 0u);
  EXPECT_TRUE(row_shows(4, "SKIN:", "CLASSIC"));
}

TEST_F(Settings, RowsAreReadBackEveryFrame) {
  tick();
  hw.values[KeySensitivity] = 2; // as a merge from another process would leave it
  // apply_settings is not called here, so the tick itself has to pick up the changed value.
  tick();
  EXPECT_TRUE(row_shows(1, "SENSITIVITY:", "HI"));
}

TEST_F(Settings, BackAndClicksLeaveOrChange) {
  positions.settings_pos = RowBack;
  press_b();
  EXPECT_EQ(current_screen, ScreenMenu);
  show(ScreenSettings);
  tick();
  // Row 4 starts at 24 + 48 = 72, so y 75 lies inside it. One click both moves the cursor there
  // and acts as a press, taking the skin from 0 to 1.
  hw.click(10, 75); // the SKIN row
  tick();
  EXPECT_EQ(hw.values[KeySkin], 1u);
  EXPECT_EQ(positions.settings_pos, RowSkin);
  // Row 6 starts at 24 + 72 = 96, so y 100 hits BACK.
  hw.click(10, 100); // BACK
  tick();
  EXPECT_EQ(current_screen, ScreenMenu);
}

TEST_F(Settings, ResetConfirmationOpensOnCancelAndCancelChangesNothing) {
  pet.level = 12;
  pet.xp = 777;
  positions.settings_pos = RowResetData;
  press_b();
  ASSERT_EQ(current_screen, ScreenResetConfirm);
  // Choice 1 is CANCEL, so a second press of the same button by accident resets nothing.
  EXPECT_EQ(positions.reset_choice, 1);
  tick();
  EXPECT_TRUE(rows_match(60, 94, [] {
    draw_string(28, 60, "Reset data?");
    draw_string(28, 84, "YES");
    // The underscores are drawn one row below their label, at 85, so the compared rows run to 94
    // to take in their whole ten-row cell.
    draw_string(63, 85, "______");
    draw_string(63, 84, "CANCEL");
  }));
  // Drops the writes made on the way here, so the loop below looks just at what CANCEL causes.
  // Other keys may be written; the progress keys may not.
  hw.writes.clear();
  press_b();
  EXPECT_EQ(current_screen, ScreenSettings);
  EXPECT_EQ(pet.level, 12);
  for (const auto& [key, value] : hw.writes)
    EXPECT_TRUE(key != KeyProgressEpoch && key != KeyLevel && key != KeyXp) << "CANCEL wrote key " << key;
  EXPECT_EQ(positions.settings_pos, RowResetData);
}

TEST_F(Settings, ResetRestartsThePetAndKeepsTheRest) {
  // The values differ from what a reset writes, so a key that is reset can be told from one that
  // is kept. The stored 0 for brightness, for example, must become 1.
  hw.values[KeyBrightness] = 0;
  hw.values[KeySensitivity] = 2;
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 123;
  hw.values[KeyXpFrom] = 1;
  hw.values[KeyProgressEpoch] = 8;
  hw.values[KeySkin] = 1;
  hw.values[KeyUnlocks] = 6;
  hw.values[KeyStatTotalSeconds] = 5000;
  hw.values[KeyStatBestStreak] = 4;
  hw.values[KeyHighLongCat] = 99;
  apply_settings();
  pet.level = 22;
  pet.xp = 31000;
  positions.settings_pos = RowResetData;
  press_b();
  press_a(); // YES
  EXPECT_EQ(positions.reset_choice, 0);
  tick();
  // Just the rows from 85 are compared; they hold the underline, which has moved from CANCEL to
  // YES.
  EXPECT_TRUE(rows_match(85, 94, [] {
    draw_string(28, 85, "___");
    draw_string(28, 84, "YES");
    draw_string(63, 84, "CANCEL");
  }));
  hw.writes.clear();
  press_b();
  EXPECT_EQ(current_screen, ScreenSettings);
  EXPECT_EQ(positions.settings_pos, RowResetData);
  EXPECT_EQ(pet.level, 1);
  EXPECT_EQ(pet.xp, 0);
  // The order is part of the check: the epoch goes first, raised from 8 to 9, then xp and level,
  // then the three settings. Brightness and sensitivity return to 1 and hardcore to 0. Further
  // writes may follow these six.
  const std::vector<std::pair<int, uint32_t>> order = {{KeyProgressEpoch, 9}, {KeyXp, 0},
                                                       {KeyLevel, 1},         {KeyBrightness, 1},
                                                       {KeySensitivity, 1},   {KeyHardcore, 0}};
  // Stops the test when fewer writes were made, since the copy below reads six entries without a
  // check of its own.
  ASSERT_GE(hw.writes.size(), order.size());
  const std::vector<std::pair<int, uint32_t>> first(hw.writes.begin(), hw.writes.begin() + 6);
  EXPECT_EQ(first, order);
  // The reset must also reach the running game: 127 is the display level for the stored brightness
  // 1.
  EXPECT_EQ(display_brightness(), 127);
  EXPECT_EQ(settings.hardcore, 0u);
  EXPECT_EQ(hw.values[KeyHardcoreCountdownTotal], 123u);
  EXPECT_EQ(hw.values[KeyXpFrom], 1u);
  EXPECT_EQ(hw.values[KeySkin], 1u);
  EXPECT_EQ(hw.values[KeyUnlocks], 6u);
  EXPECT_EQ(hw.values[KeyStatTotalSeconds], 5000u);
  EXPECT_EQ(hw.values[KeyStatBestStreak], 4u);
  EXPECT_EQ(hw.values[KeyHighLongCat], 99u);
}

TEST_F(Settings, MenuOnTheConfirmationReturnsWithoutResetting) {
  pet.level = 9;
  positions.settings_pos = RowResetData;
  press_b();
  // Moves the choice to YES, so the test shows that leaving by the menu button does not carry out
  // the marked choice.
  press_a();
  hw.pressMenu();
  tick();
  EXPECT_EQ(current_screen, ScreenSettings);
  EXPECT_EQ(pet.level, 9);
}

} // namespace
} // namespace zib::test
