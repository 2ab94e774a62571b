// Experience, the playing streak, level-ups and their evolutions, unlocks, idling and the
// hardcore death, through game_tick and the fake hardware.
#include <vector>

#include "pet_fixture.h"

namespace zib::test {
namespace {

using PetGrowth = PetTest;

// Gains are taken as differences of pet.xp, so the level must not change within these 130 frames:
// an ordinary evolution sets xp back to 0 and one difference would turn negative. The expected
// gains add up to 19 + 80 + 240 + 88 = 427 xp.
TEST_F(PetGrowth, StreakMultiplierStepsAtTwentySixtyAndOneHundredTwentyFrames) {
  play(500);
  std::vector<int32_t> gains;
  for (int frame = 1; frame <= 130; ++frame) {
    const int32_t before = pet.xp;
    tick();
    gains.push_back(pet.xp - before);
  }
  for (int frame = 1; frame <= 130; ++frame) {
    // The multiplier belongs to the frame that reaches the limit: frame 19 still earns 1 and frame
    // 20 already earns 2.
    const int32_t expected = frame < 20 ? 1 : frame < 60 ? 2 : frame < 120 ? 4 : 8;
    ASSERT_EQ(gains[frame - 1], expected) << "streak frame " << frame;
  }
  EXPECT_EQ(hw.values[KeyXp], static_cast<uint32_t>(pet.xp)) << "xp is saved every frame";

  silence(); // one silent frame ends the streak
  tick();
  play(500);
  // Without the silent frame the next gain would be 8; as frame 1 of a new streak it is 1.
  const int32_t before = pet.xp;
  tick();
  EXPECT_EQ(pet.xp - before, 1);
}

TEST_F(PetGrowth, InputLevelThresholdsDecideSilentPlayingAndLoud) {
  struct Case {
    int level;
    int32_t xp_gain;
    int32_t anim_kind;
    bool playing;
  };
  // The pairs sit on both sides of each limit: 99 and 100 around silence, 1799 and 1800 around
  // loud. Loud input earns 2 even on the first frame of a streak.
  const Case cases[] = {{99, 0, 0, false}, {100, 1, 1, true}, {1799, 1, 1, true}, {1800, 2, 2, true}};
  for (const Case& c : cases) {
    // A fresh pet drops the xp and counts of the case before, so pet.xp after one tick is that
    // tick's gain.
    pet = PetProgress{};
    play(c.level);
    tick();
    EXPECT_EQ(pet.xp, c.xp_gain) << "input " << c.level;
    EXPECT_EQ(pet.anim_kind, c.anim_kind) << "input " << c.level;
    EXPECT_EQ(pet.silent_frames, c.playing ? 0 : 1) << "input " << c.level;
  }
}

TEST_F(PetGrowth, OrdinaryEvolutionRaisesTheLevelAtItsTwelfthFrameWithItsDelays) {
  // One xp short of the threshold, so the single xp of streak frame 1 lands exactly on it.
  set_progress(3, level_xp_threshold(3) - 1);
  play(500);
  std::vector<int32_t> delays;
  delays.push_back(tick()); // reaches the threshold: the evolution starts and draws frame 0
  EXPECT_TRUE(pet.evolving);
  EXPECT_EQ(pet.level, 3);
  EXPECT_TRUE(shows_bitmap(EvolutionImage[0], 128, 128, 0, 0));
  // Silence keeps xp at the threshold, which lets the check at frame 11 ask for equality.
  silence();
  for (int f = 1; f < 26; ++f) {
    delays.push_back(tick());
    if (f == 11) {
      EXPECT_EQ(pet.level, 3);
      EXPECT_EQ(pet.xp, level_xp_threshold(3)) << "xp is kept until frame 12";
    }
    if (f == 12) {
      EXPECT_EQ(pet.level, 4);
      EXPECT_EQ(pet.xp, 0);
      EXPECT_EQ(hw.values[KeyLevel], 4u);
    }
  }
  for (int f = 0; f < 26; ++f) {
    // The delays shrink to the middle and grow again: frame 0 waits 960000, frame 12 waits 480000,
    // frame 13 waits 520000 and frame 25 waits 1000000.
    const int32_t expected = f <= 12 ? 1000000 - 40000 * (f + 1) : 480000 + 40000 * (f - 12);
    EXPECT_EQ(delays[f], expected) << "evolution frame " << f;
  }
  EXPECT_TRUE(pet.evolving);
  tick(); // the frame after the 26th image ends it
  EXPECT_FALSE(pet.evolving);
  EXPECT_EQ(tick(), 1000000);
}

TEST_F(PetGrowth, MenuDoesNothingDuringAnEvolution) {
  // Xp that already stands at the threshold starts the evolution on the next tick, with no input
  // needed.
  set_progress(1, level_xp_threshold(1));
  tick();
  ASSERT_TRUE(pet.evolving);
  hw.pressMenu();
  tick();
  EXPECT_EQ(current_screen, ScreenPet);
  EXPECT_EQ(overlay_row(), -1) << "no overlay over the evolution's full frames";
}

TEST_F(PetGrowth, FinalEvolutionKeepsEarningAndReachesLevelThirtyWithItsXp) {
  set_progress(29, level_xp_threshold(29) - 1);
  play(500);
  tick();
  ASSERT_TRUE(pet.final_evolving);
  const int32_t at_start = pet.xp;
  for (int f = 1; f < 42; ++f) {
    EXPECT_EQ(tick(), 960000) << "final evolution frame " << f;
    EXPECT_EQ(pet.level, 29);
  }
  EXPECT_GT(pet.xp, at_start) << "the pet still earns while at level 29";
  const int32_t before_42 = pet.xp;
  // This is the 43rd playing frame in a row, one from before the loop and 41 from within it, so
  // the streak multiplier is 2. That is where the gain of 2 below comes from, and the frame that
  // raises the level still earns it.
  tick(); // frame 42: level 30, no image
  EXPECT_EQ(pet.level, 30);
  EXPECT_EQ(hw.values[KeyLevel], 30u);
  EXPECT_EQ(pet.xp, before_42 + 2) << "the final evolution does not reset xp";
  tick(); // ends it; this frame's unlock step already sees level 30
  EXPECT_FALSE(pet.final_evolving);
  EXPECT_EQ(hw.values[KeyUnlocks] & 4u, 4u);
  const int32_t at_30 = pet.xp;
  tick(10);
  EXPECT_EQ(pet.xp, at_30) << "no xp at level 30";
}

TEST_F(PetGrowth, GoesIdleOnTheHundredthSilentFrame) {
  silence();
  // The two silent runs add up to 197 frames, so the pet would be idle long before the check if
  // the playing frame between them did not clear the count.
  tick(98);
  play(200); // one playing frame starts the count again
  tick();
  silence();
  tick(99);
  EXPECT_EQ(current_screen, ScreenPet);
  tick();
  EXPECT_EQ(current_screen, ScreenIdle);
  EXPECT_EQ(drawn_screen, ScreenPet) << "the deciding frame still shows the pet";
}

TEST_F(PetGrowth, HardcoreDeathRestartsAtLevelOneKeepsUnlocksAndSavesANewCountdown) {
  // The countdown is stored first and then loaded by apply_settings. A total of 6 allows five
  // silent frames and ends on the sixth.
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 6;
  hw.values[KeyUnlocks] = 2;
  hw.values[KeyProgressEpoch] = 4;
  apply_settings();
  set_progress(16, 5000);
  silence();
  tick(5);
  EXPECT_EQ(pet.level, 16);
  EXPECT_EQ(pet.hardcore_elapsed, 5);
  hw.writes.clear();
  tick(); // the sixth silent frame ends the countdown
  EXPECT_EQ(current_screen, ScreenDeath);
  EXPECT_EQ(pet.level, 1);
  EXPECT_EQ(pet.xp, 0);
  EXPECT_EQ(hw.values[KeyLevel], 1u);
  EXPECT_EQ(hw.values[KeyXp], 0u);
  EXPECT_EQ(hw.values[KeyProgressEpoch], 5u);
  EXPECT_EQ(hw.values[KeyUnlocks], 2u);
  // The new length is drawn from 30 to 300, both included, so the test checks the range and that
  // the stored and the live total agree.
  const uint32_t total = hw.values[KeyHardcoreCountdownTotal];
  EXPECT_GE(total, 30u);
  EXPECT_LE(total, 300u);
  EXPECT_EQ(static_cast<uint32_t>(pet.hardcore_total), total);
  EXPECT_EQ(pet.hardcore_elapsed, 0);

  // The death animation: 12 frames, a dark frame, then the pet at level 1.
  for (int f = 0; f < 12; ++f) {
    tick();
    EXPECT_EQ(drawn_screen, ScreenDeath);
    EXPECT_TRUE(shows_exactly(DeathFrames[f])) << "death frame " << f;
  }
  tick();
  EXPECT_EQ(published_lit_count(), 0);
  // After 12 images and the dark frame, this 15th-tick-free sequence is over and the pet is drawn
  // again, its 80 rows filling the lower part of the frame from row 48.
  tick();
  EXPECT_EQ(drawn_screen, ScreenPet);
  EXPECT_TRUE(shows_bitmap(PetFrames[pet.anim_frame], 128, 80, 0, 48));
}

TEST_F(PetGrowth, PlayingWindsTheCountdownBackAndSilenceNeverIdlesInHardcore) {
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 300;
  apply_settings();
  silence();
  // 150 silent frames are well past the 100 that send an ordinary pet to the idle screen.
  tick(150);
  EXPECT_EQ(current_screen, ScreenPet);
  EXPECT_EQ(pet.hardcore_elapsed, 150);
  play(500);
  // Each playing frame takes one off the elapsed count: 150 - 10 = 140.
  tick(10);
  EXPECT_EQ(pet.hardcore_elapsed, 140);
}

TEST_F(PetGrowth, CalicoUnlocksInTheFrameAfterTheLevelFifteenChange) {
  set_progress(14, level_xp_threshold(14));
  silence();
  // Thirteen ticks run evolution frames 0 to 12, so the loop stops on the very frame that raises
  // the level.
  for (int f = 0; f <= 12; ++f)
    tick();
  ASSERT_EQ(pet.level, 15);
  EXPECT_EQ(hw.values[KeyUnlocks] & 2u, 0u) << "the level rose after this frame's unlock step";
  tick();
  EXPECT_EQ(hw.values[KeyUnlocks] & 2u, 2u);
}

TEST_F(PetGrowth, NonLiveInputAnimatesButEarnsNothingAndHoldsTheCountdown) {
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 100;
  apply_settings();
  // A count that is neither 0 nor the total shows movement in either direction: input that is not
  // live must neither advance it nor wind it back.
  pet.hardcore_elapsed = 7;
  play(900, false);
  std::vector<bool> notice;
  for (int f = 0; f < 40; ++f) {
    tick();
    // The flag is set while the notice takes the overlay's place. Over these 40 frames it is set
    // for f = 8 to 15 and 24 to 31.
    notice.push_back(pet.overlay_suppressed);
  }
  EXPECT_EQ(pet.xp, 0);
  EXPECT_EQ(pet.anim_kind, 1);
  EXPECT_EQ(pet.multiplier, 1);
  EXPECT_EQ(pet.not_live_frames, 40);
  EXPECT_EQ(pet.hardcore_elapsed, 7);
  EXPECT_FALSE(pet.playing_now);
  // The notice sees the previous frame's count: off for 8, on for 8, ...
  for (int f = 0; f < 40; ++f)
    EXPECT_EQ(notice[f], (f / 8) % 2 == 1 && f >= 1) << "frame " << f;
  // The last frame has f = 39 and 39 / 8 = 4, an even block, so the notice is off and the overlay
  // is back at row 19.
  EXPECT_EQ(overlay_row(), notice.back() ? -1 : 19);

  hw.values[KeyXpFrom] = 1; // XP FROM ALL
  apply_settings();
  tick(20);
  EXPECT_GT(pet.xp, 0);
  EXPECT_FALSE(pet.overlay_suppressed);
}

TEST_F(PetGrowth, LevelSevenFreezesItsPoseWhenSilent) {
  set_progress(7, 0);
  play(500);
  tick(2); // playing row positions 0, 1
  silence();
  tick();
  const int32_t held = pet.anim_frame;
  // Level 7 uses table entry 6, with the silent row at index 0 and the playing row at index 1. Two
  // playing ticks used positions 0 and 1, so the silent tick takes position 2 and holds it.
  EXPECT_EQ(held, PetAnimationTable[6].rows[0][2]) << "the silent row's frame where the playing row stopped";
  tick(5);
  EXPECT_EQ(pet.anim_frame, held);
  play(500);
  tick();
  EXPECT_EQ(pet.anim_frame, PetAnimationTable[6].rows[1][0]) << "playing resumes from the row's start";
}

// A reset of the pet while an evolution is under way ends that evolution: the fresh level-1 pet
// is not raised again by the rest of a sequence that belonged to the old one.
TEST_F(PetGrowth, ResetDuringAPausedEvolutionEndsIt) {
  set_progress(5, level_xp_threshold(5));
  tick(3);
  ASSERT_TRUE(pet.evolving);
  // The held counts are set close to the end of a hold, so one tick with both buttons down reaches
  // the menu in the middle of the evolution. The menu press itself is ignored there.
  input.a_held_frames = 10;
  input.b_held_frames = 10;
  hw.down[0] = hw.down[1] = true;
  tick();
  hw.down[0] = hw.down[1] = false;
  ASSERT_EQ(current_screen, ScreenMenu);
  // Choice 0 is YES; reset_data is called directly, without passing through the confirmation
  // screen.
  positions.reset_choice = 0;
  reset_data();
  EXPECT_FALSE(pet.evolving);
  EXPECT_EQ(pet.evolution_frame, 0);
  show(ScreenPet);
  // Thirty ticks outlast a whole 26-frame evolution, so a sequence that survived the reset would
  // pass its twelfth frame and raise the level.
  tick(30);
  EXPECT_EQ(pet.level, 1);
  EXPECT_EQ(hw.values[KeyLevel], 1u);
}

TEST_F(PetGrowth, HardcoreDeathDuringTheFinalEvolutionEndsIt) {
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 300;
  apply_settings();
  set_progress(29, level_xp_threshold(29));
  silence();
  tick(); // starts the final evolution with a fresh countdown
  ASSERT_TRUE(pet.final_evolving);
  // The total is shortened once the evolution runs, so three more silent frames end the countdown
  // well before frame 42 could raise the level.
  pet.hardcore_total = 3;
  tick(3);
  EXPECT_EQ(current_screen, ScreenDeath);
  EXPECT_FALSE(pet.final_evolving);
  show(ScreenPet);
  // Fifty ticks would cover what was left of the final evolution. The new countdown may be as
  // short as 30 frames, so a second death can fall in this run; it leaves level 1 as well.
  tick(50);
  EXPECT_EQ(pet.level, 1);
}

} // namespace
} // namespace zib::test
