// The pet screen's HUD geometry: label digits, XP fill, marker and notch, the hardcore marker,
// the multiplier banners and the band left for the level overlay.
#include <cmath>

#include "pet_fixture.h"

namespace zib::test {
namespace {

using PetHud = PetTest;

// Glyph8x8 holds the digits at 0 to 9, the letters from 10 and '!' at 36. The match asks just for
// the glyph's set bits to be lit, so other ink in the cell does not fail it.
bool glyph_at(int glyph, int x, int y) { return shows_bitmap(Glyph8x8[glyph], 8, 8, x, y); }

TEST_F(PetHud, LevelLabelShowsTwoDigits) {
  struct Case {
    int32_t level;
    int tens, units;
  };
  // The letters take the cells at x 0 and 8, the cell at 16 is skipped and the digits follow at 24
  // and 32. Level 9 is padded to 09.
  for (const Case& c : {Case{9, 0, 9}, Case{10, 1, 0}, Case{30, 3, 0}}) {
    set_progress(c.level, 0);
    tick();
    EXPECT_TRUE(glyph_at(10 + ('L' - 'A'), 0, 7)) << c.level;
    EXPECT_TRUE(glyph_at(10 + ('V' - 'A'), 8, 7)) << c.level;
    EXPECT_TRUE(glyph_at(c.tens, 24, 7)) << c.level;
    EXPECT_TRUE(glyph_at(c.units, 32, 7)) << c.level;
  }
}

TEST_F(PetHud, FillMarkerAndNotchFollowTheXp) {
  struct Case {
    int32_t level, xp;
    int fill_end; // last lit fill column before the notch
  };
  // The bar spans 80 columns from x 48, so the fill ends at 48 + 80 * xp / threshold, rounded
  // down: half way gives 48 + 40 = 88 and a quarter gives 48 + 20 = 68.
  const Case cases[] = {
      {1, 0, 48},                           // an empty bar still lights column 48
      {1, level_xp_threshold(1) - 1, 127},  // one below the threshold
      {10, level_xp_threshold(10) / 2, 88}, // half way
      {20, level_xp_threshold(20) / 4, 68}, // a quarter
      {30, 12345, 128},                     // full at level 30 whatever xp holds
  };
  for (const Case& c : cases) {
    set_progress(c.level, c.xp);
    // The marker is compared with its phase 0 image, and the phase changes every third frame, so
    // each case starts the phase over.
    pet.hud_phase = 0;
    pet.hud_phase_count = 0;
    // Playing would add xp, and the case one below the threshold would then start an evolution
    // over the HUD.
    silence();
    tick();
    const int m = c.fill_end - 4;
    // Row 12 of the fill: lit from 48 up to the notch, dark after it.
    for (int x = 48; x < std::min(c.fill_end, 128); ++x) {
      EXPECT_TRUE(published_lit(x, 12)) << "level " << c.level << " x " << x;
    }
    for (int x = c.fill_end + 1; x < 127; ++x)
      EXPECT_FALSE(published_lit(x, 12)) << "level " << c.level << " x " << x;
    // The notch: a jagged cut at the fill's end.
    const int notch[8][2] = {{3, 8}, {3, 9}, {4, 10}, {5, 11}, {5, 12}, {4, 13}, {4, 14}, {4, 15}};
    for (const auto& p : notch) {
      // At level 30 the marker starts at 128 - 4 = 124, so the notch points at offsets 4 and 5
      // fall off the frame and just offset 3, column 127, is checked.
      if (m + p[0] < 128) {
        EXPECT_FALSE(published_lit(m + p[0], p[1]))
            << "level " << c.level << " notch " << p[0] << "," << p[1];
      }
    }
    if (c.fill_end < 128) {
      // The last fill column is offset 4 from the marker. The notch cuts it at row 10 and rows 13
      // to 15, which leaves row 11 lit.
      EXPECT_TRUE(published_lit(c.fill_end, 11)) << "the fill's last column keeps its middle rows";
    }
    // The marker rides the fill's end (columns past 127 clipped).
    EXPECT_TRUE(shows_bitmap(XpMarker[0], 20, 20, m, 1)) << "level " << c.level;
  }
}

TEST_F(PetHud, CompletedLetteringOnlyAtLevelThirty) {
  set_progress(30, 0);
  tick();
  // Ten cells of 8 pixels fill columns 48 to 127; the first and the last of them are checked.
  EXPECT_TRUE(glyph_at(10 + ('C' - 'A'), 48, 18));
  EXPECT_TRUE(glyph_at(36, 120, 18));
  set_progress(29, 0);
  tick();
  for (int y = 18; y <= 27; ++y)
    for (int x = 0; x < 128; ++x)
      ASSERT_FALSE(published_lit(x, y)) << "the overlay's band stays dark below level 30: " << x << "," << y;
  EXPECT_EQ(overlay_row(), 19);
}

TEST_F(PetHud, HardcoreMarkerWalksFromFreshToUsedUp) {
  hw.values[KeyHardcore] = 1;
  hw.values[KeyHardcoreCountdownTotal] = 200;
  apply_settings();
  play(500);
  struct Case {
    int32_t elapsed;
    int x;
  };
  for (const Case& c : {Case{0, 118}, Case{100, 83}, Case{199, 48}}) {
    pet.hardcore_elapsed = c.elapsed + 1; // this frame's playing winds it back by one
    pet.hud_phase = 0;
    pet.hud_phase_count = 0;
    tick();
    ASSERT_EQ(pet.hardcore_elapsed, c.elapsed);
    EXPECT_TRUE(shows_bitmap(HudIcons[0], 10, 10, 48, 28));
    // The marker is placed from the count before this frame's wind-back, hence the + 1. It travels
    // 70 columns, from 118 down to 48: with 101 of 200 used, 118 - 35.35 is cut to 82, within one
    // column of the table's 83.
    const int expected = static_cast<int>(118.0f - 70.0f * (static_cast<float>(c.elapsed + 1) / 200.0f));
    EXPECT_TRUE(shows_bitmap(HudIcons[2], 10, 10, expected, 28)) << "elapsed " << c.elapsed;
    EXPECT_NEAR(expected, c.x, 1);
    for (int k = 0; k < 32; ++k)
      EXPECT_TRUE(published_lit(56 + 2 * k, 37));
  }
  EXPECT_TRUE(glyph_at(10 + ('H' - 'A'), 0, 28));
  EXPECT_TRUE(glyph_at(10 + ('E' - 'A'), 40, 28));
}

TEST_F(PetHud, BannersShowOnTheStreaksEvenFramesOfEachRise) {
  play(500);
  std::vector<int> shown[3];
  for (int frame = 1; frame <= 130; ++frame) {
    tick();
    for (int b = 0; b < 3; ++b)
      if (shows_bitmap(MultiplierBanners[b], 91, 42, 18, 43))
        shown[b].push_back(frame);
  }
  // The multiplier rises on frames 20, 60 and 120. Each banner follows one frame later and is
  // drawn four times, on every second frame.
  EXPECT_EQ(shown[0], (std::vector<int>{21, 23, 25, 27}));
  EXPECT_EQ(shown[1], (std::vector<int>{61, 63, 65, 67}));
  EXPECT_EQ(shown[2], (std::vector<int>{121, 123, 125, 127}));
}

TEST_F(PetHud, BreakingTheStreakStopsTheBannerAndTheNextStreakAnnouncesAgain) {
  play(500);
  // Frame 22 falls after the first of the four showings, so the streak breaks with three still to
  // come. The full four counted below show that the new streak does not continue the old count.
  tick(22);
  silence();
  tick();
  EXPECT_EQ(pet.banner_count, 0);
  EXPECT_EQ(pet.announced_multiplier, 99);
  play(500);
  int frames_with_banner = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    tick();
    frames_with_banner += shows_bitmap(MultiplierBanners[0], 91, 42, 18, 43) ? 1 : 0;
  }
  EXPECT_EQ(frames_with_banner, 4);
}

TEST_F(PetHud, NoBannerOrNoticeAtLevelThirty) {
  set_progress(30, 0);
  play(900, false);
  tick(40);
  EXPECT_FALSE(pet.overlay_suppressed);
  play(500);
  int banners = 0;
  // Thirty frames cover streak frames 21 to 27, where a lower level would show the first banner.
  for (int frame = 0; frame < 30; ++frame) {
    tick();
    banners += shows_bitmap(MultiplierBanners[0], 91, 42, 18, 43) ? 1 : 0;
  }
  EXPECT_EQ(banners, 0);
  // The lettering from row 18 takes the overlay's usual place at 19, so it moves down to 29. The
  // hardcore icons start at row 28 and leave no room there either, so no overlay is drawn.
  EXPECT_EQ(overlay_row(), 29);
  hw.values[KeyHardcore] = 1;
  apply_settings();
  tick();
  EXPECT_EQ(overlay_row(), -1);
}

TEST_F(PetHud, MarkerAndIconsChangePhaseEveryThirdFrame) {
  std::vector<int32_t> phases;
  for (int i = 0; i < 9; ++i) {
    tick();
    phases.push_back(pet.hud_phase);
  }
  // The phase flips within the third, sixth and ninth tick, so the first run holds two recorded
  // values and the later ones three.
  EXPECT_EQ(phases, (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 0, 0, 1}));
}

} // namespace
} // namespace zib::test
