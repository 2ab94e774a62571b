// What the engine reads after a frame and hands in between frames.
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;

using Outputs = SpineTest;

TEST_F(Outputs, OverlayRowOnlyOnThePetScreenOutsideEvolutionsAndNotices) {
  struct Case {
    bool allowed;
    int32_t drawn;
    bool evolving, final_evolving, suppressed;
    int32_t level;
    uint32_t hardcore;
    int32_t row;
  };
  // Below level 30 the row is 19, whatever the hardcore setting. At level 30 it is 29, or -1 with
  // hardcore on. The other conditions each give -1 by themselves, so those cases differ from a
  // visible one in a single respect.
  const Case cases[] = {
      {true, ScreenPet, false, false, false, 1, 0, 19},  {true, ScreenPet, false, false, false, 29, 1, 19},
      {true, ScreenPet, false, false, false, 30, 0, 29}, {true, ScreenPet, false, false, false, 30, 1, -1},
      {false, ScreenPet, false, false, false, 5, 0, -1}, {true, ScreenMenu, false, false, false, 30, 0, -1},
      {true, ScreenIdle, false, false, false, 5, 0, -1}, {true, ScreenPet, true, false, false, 5, 0, -1},
      {true, ScreenPet, false, true, false, 30, 0, -1},  {true, ScreenPet, false, false, true, 5, 0, -1},
      {true, 2, false, false, false, 5, 0, 19}, // a value that names no screen draws the pet screen
  };
  for (const Case& c : cases) {
    // The function reads these variables directly, so no frame has to run between the cases.
    settings.overlay_allowed = c.allowed;
    drawn_screen = c.drawn;
    pet.evolving = c.evolving;
    pet.final_evolving = c.final_evolving;
    pet.overlay_suppressed = c.suppressed;
    pet.level = c.level;
    settings.hardcore = c.hardcore;
    EXPECT_EQ(overlay_row(), c.row) << "screen " << c.drawn << " level " << c.level << " hardcore "
                                    << c.hardcore;
  }
}

// The set-up allows the overlay at level 1, which would give row 19 on the pet screen. The -1
// therefore comes from MENU having been drawn.
TEST_F(Outputs, OverlayRowFollowsTheFrameJustDrawn) {
  show(ScreenMenu);
  tick();
  EXPECT_EQ(overlay_row(), -1);
}

TEST_F(Outputs, ApplyProgressAdoptsMergedProgress) {
  pet.level = 4;
  pet.xp = 10;
  // A position other than 0 makes it visible whether the animation was restarted.
  pet.anim_pos = 6;
  EXPECT_TRUE(apply_progress(4, 300));
  EXPECT_EQ(pet.xp, 300);
  EXPECT_EQ(pet.anim_pos, 6) << "the same level keeps the animation going";
  // Level is stored before XP, and nothing else is written.
  const std::vector<std::pair<int, uint32_t>> writes = {{KeyLevel, 4}, {KeyXp, 300}};
  EXPECT_EQ(hw.writes, writes);

  hw.writes.clear();
  // A different level restarts the animation. XP drops from 300 to 0 with it, so the two values
  // are adopted as a pair and not by taking the larger of each.
  EXPECT_TRUE(apply_progress(7, 0));
  EXPECT_EQ(pet.level, 7);
  EXPECT_EQ(pet.xp, 0);
  EXPECT_EQ(pet.anim_pos, 0);
  EXPECT_EQ(hw.writes.size(), 2u);
}

TEST_F(Outputs, ApplyProgressIgnoresValuesOutOfRange) {
  pet.level = 4;
  pet.xp = 10;
  pet.anim_pos = 6;
  struct Case {
    uint32_t level;
    int32_t xp;
  };
  // The result is true even though nothing is adopted or stored: a value out of range is finished
  // with, unlike one that arrives during an evolution. One bad value rejects the pair, as level 5
  // with XP -1 shows.
  for (const Case& c : {Case{31, 0}, Case{0, 5}, Case{4000000000u, 5}, Case{5, -1}}) {
    EXPECT_TRUE(apply_progress(c.level, c.xp)) << c.level << "," << c.xp;
    EXPECT_EQ(pet.level, 4);
    EXPECT_EQ(pet.xp, 10);
    EXPECT_EQ(pet.anim_pos, 6);
  }
  EXPECT_TRUE(hw.writes.empty());
}

TEST_F(Outputs, ApplyProgressWaitsForAnEvolution) {
  pet.level = 9;
  pet.xp = 10;
  for (bool final : {false, true}) {
    pet.evolving = !final;
    pet.final_evolving = final;
    EXPECT_FALSE(apply_progress(12, 40));
    // Level 31 gave true in the test above. Here it gives false, so the evolution is checked
    // before the range.
    EXPECT_FALSE(apply_progress(31, 0)) << "even a value it would ignore";
    EXPECT_EQ(pet.level, 9);
    EXPECT_EQ(pet.xp, 10);
  }
  EXPECT_TRUE(hw.writes.empty());
}

TEST_F(Outputs, ShownSkinNeedsItsUnlockBit) {
  struct Case {
    uint32_t skin, unlocks;
    int32_t shown;
  };
  // Skin 1 needs bit 1 (value 2) and skin 2 needs bit 2 (value 4), while skin 0 needs none. A
  // locked choice falls back to 0: skin 1 with unlocks 4 shows 0. The bits are independent, so
  // skin 2 shows with 4 alone.
  const Case cases[] = {{0, 0, 0}, {0, 6, 0}, {1, 2, 1}, {1, 4, 0}, {2, 2, 0}, {2, 6, 2}, {2, 4, 2}};
  for (const Case& c : cases) {
    settings.skin_choice = c.skin;
    // The unlocks change after game_init and the result follows, so they are read from storage at
    // each call.
    hw.values[KeyUnlocks] = c.unlocks;
    EXPECT_EQ(shown_skin(), c.shown) << "skin " << c.skin << " unlocks " << c.unlocks;
  }
}

TEST_F(Outputs, LevelsAreScaledBySensitivity) {
  struct Case {
    uint32_t sensitivity;
    int level;
    int32_t scaled;
  };
  // Sensitivity 0 divides by 4 and drops the remainder (4095 gives 1023, 3 gives 0), and 2
  // multiplies by 3 with no cap at 4095. 1 leaves the level alone, and so does the out-of-range 7.
  const Case cases[] = {{0, 1000, 250},  {0, 3, 0},        {0, 4095, 1023}, {1, 1234, 1234},
                        {2, 1000, 3000}, {2, 4095, 12285}, {7, 99, 99}};
  for (const Case& c : cases) {
    settings.sensitivity = c.sensitivity;
    hw.level = c.level;
    hw.liveLevel = c.level;
    EXPECT_EQ(scaled_level(), c.scaled) << c.sensitivity << " " << c.level;
    EXPECT_EQ(scaled_live_level(), c.scaled);
  }
}

TEST_F(Outputs, BrightnessAndOverlayPermissionComeFromTheSettings) {
  settings.brightness_byte = 127;
  EXPECT_EQ(display_brightness(), 127);
  // The set-up has already allowed the overlay, so refusing it first makes both calls change
  // something.
  set_overlay_allowed(false);
  EXPECT_FALSE(settings.overlay_allowed);
  set_overlay_allowed(true);
  EXPECT_TRUE(settings.overlay_allowed);
}

} // namespace
