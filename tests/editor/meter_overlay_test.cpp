// The overlay's pixels: meter counts and ticks, bars with falling peaks, clipping at the bottom,
// and how the tap is read.
#include "plugin/meter_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace zib;

constexpr int Pixels = DisplaySize * DisplaySize;

TEST(MeterCount, LevelsAndSensitivities) {
  struct Case {
    float level;
    int sensitivity;
    int count;
  };
  const Case cases[] = {
      {0.0005f, 1, -1},         // e = 8.9
      {10.0f / 17800.0f, 1, 0}, // e = 10: only the first column
      {100.0f / 17800.0f, 1, 30},
      {0.1f, 1, 68}, // e = 1780
      {0.2301f, 1, 79},
      {1.0f, 1, 79},
      {0.01f, 0, 20},
      {0.01f, 1, 38},
      {0.01f, 2, 52},
      {0.0f, 2, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeterCount(MeterValue(c.level, c.sensitivity)), c.count) << c.level << " @" << c.sensitivity;
  EXPECT_EQ(MeterCount(std::numeric_limits<double>::quiet_NaN()), -1);
  EXPECT_EQ(MeterTickOffset(PlayingMark), 30);
  EXPECT_EQ(MeterTickOffset(LoudMark), 68);
}

struct Overlay : ::testing::Test {
  // One guard region on each side of the display, to see that nothing outside it is written.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(3 * Pixels, 7);
  uint8_t* pixels = buffer.data() + Pixels;
  float bands[SpectrumBands] = {};
  float peaks[SpectrumBands] = {};

  void SetUp() override { std::fill(pixels, pixels + Pixels, 0); }
  int At(int x, int y) const { return pixels[y * DisplaySize + x]; }
  bool GuardsIntact() const {
    for (int i = 0; i < Pixels; ++i)
      if (buffer[i] != 7 || buffer[2 * Pixels + i] != 7)
        return false;
    return true;
  }
  int BarHeight(int j, int r) const { // lit rows counted up from r+5 in bar j's left column
    int n = 0;
    while (n < 6 && At(48 + 8 * j, r + 5 - n))
      ++n;
    return n;
  }
};

TEST_F(Overlay, MeterRowsAndTicksPerCount) {
  const int r = 19;
  for (int count : {-1, 0, 30, 50, 68, 79}) {
    SetUp();
    DrawOverlayPixels(pixels, r, bands, peaks, count);
    for (int x = 0; x <= 79; ++x) {
      const bool tick = x == 30 || x == 68;
      const bool fill = x <= count;
      const bool r7 = tick ? x > count : fill;
      const bool r8 = tick ? x > count : (fill || x % 2 == 0);
      EXPECT_EQ(At(48 + x, r + 7), r7) << "count " << count << " offset " << x;
      EXPECT_EQ(At(48 + x, r + 8), r8) << "count " << count << " offset " << x;
    }
    EXPECT_EQ(At(78, r + 6), 1);
    EXPECT_EQ(At(116, r + 6), 1);
  }
}

TEST_F(Overlay, MeterOverwritesFrameButBarsOnlyAdd) {
  std::fill(pixels, pixels + Pixels, 1); // a fully lit game frame
  DrawOverlayPixels(pixels, 40, bands, peaks, -1);
  // Bars at their dots add nothing to a lit frame; the meter rows are the meter's alone.
  for (int y = 40; y <= 46; ++y)
    for (int x = 0; x < DisplaySize; ++x)
      ASSERT_EQ(At(x, y), 1) << x << "," << y;
  EXPECT_EQ(At(49, 47), 0);
  EXPECT_EQ(At(49, 48), 0);
  EXPECT_EQ(At(47, 47), 1) << "column 47 is the game's";
}

TEST_F(Overlay, BarsFollowBandsAndFallBackToTheDot) {
  const int r = 19;
  bands[0] = 1.0f;
  bands[3] = 46.0f / 66.0f; // -20 dB: four rows
  DrawOverlayPixels(pixels, r, bands, peaks, -1);
  for (int y = r; y <= r + 5; ++y)
    for (int x = 48; x <= 54; ++x)
      EXPECT_EQ(At(x, y), 1);
  EXPECT_EQ(At(55, r + 5), 0) << "gap between bars";
  EXPECT_EQ(BarHeight(3, r), 4);
  EXPECT_EQ(At(48 + 8 + 3, r + 5), 1) << "empty band shows its dot";
  EXPECT_EQ(At(48 + 8, r + 5), 0);

  // Silence from here: 6, then the fall of 0.06 per draw down to the dot at the seventeenth draw.
  const int expected[] = {6, 5, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1};
  bands[0] = bands[3] = 0.0f;
  for (int height : expected) {
    SetUp();
    DrawOverlayPixels(pixels, r, bands, peaks, -1);
    EXPECT_EQ(BarHeight(0, r), height);
  }
  SetUp();
  DrawOverlayPixels(pixels, r, bands, peaks, -1);
  EXPECT_EQ(At(48, r + 5), 0);
  EXPECT_EQ(At(51, r + 5), 1);
}

TEST_F(Overlay, RowsBelowTheDisplayAreSkipped) {
  for (float& b : bands)
    b = 1.0f;
  bands[1] = 0.5f; // three rows: all of them below row 127
  DrawOverlayPixels(pixels, 125, bands, peaks, 79);
  EXPECT_TRUE(GuardsIntact());
  for (int y = 125; y <= 127; ++y) {
    EXPECT_EQ(At(48, y), 1) << "full bar shows its top three rows";
    EXPECT_EQ(At(56, y), 0) << "a three-row bar lies below the display";
  }
  for (int y = 0; y < 125; ++y)
    for (int x = 0; x < DisplaySize; ++x)
      ASSERT_EQ(At(x, y), 0);
  // The last possible row, too.
  DrawOverlayPixels(pixels, 127, bands, peaks, 79);
  EXPECT_TRUE(GuardsIntact());
}

TEST(OverlayTap, CopiesNewestSamplesOldestFirst) {
  AudioTap tap;
  for (int i = 0; i < AudioTap::RingSize; ++i)
    tap.ring[i].store(float(i));
  std::vector<float> samples(SpectrumSize);
  for (uint32_t w : {5000u, 2048u, 10u, 0u}) {
    tap.writeIndex.store(w);
    CopyNewestSamples(tap, samples.data());
    for (uint32_t i = 0; i < uint32_t(SpectrumSize); i += 511)
      EXPECT_EQ(samples[i], float((w - 2048 + i) % 4096)) << "w " << w << " i " << i;
    EXPECT_EQ(samples.back(), float((w + 4095) % 4096)) << "newest sample just before w";
  }
  tap.writeIndex.store(0xFFFFFFFFu); // the counter wraps as an unsigned count
  CopyNewestSamples(tap, samples.data());
  EXPECT_EQ(samples.back(), 4094.0f);
}

TEST(OverlayTap, FreshnessWindow) {
  AudioTap tap;
  const int64_t now = 5'000'000'000;
  EXPECT_FALSE(IsTapFresh(tap, now)) << "no block yet";
  tap.time.store(now - 299'999'999);
  EXPECT_TRUE(IsTapFresh(tap, now));
  tap.time.store(now - 300'000'000);
  EXPECT_FALSE(IsTapFresh(tap, now));
  tap.time.store(now + 1'000'000);
  EXPECT_TRUE(IsTapFresh(tap, now)) << "a later time stamp counts as fresh";
}

// The silence a look remembers lets the next one read only the samples written since; anything
// it cannot vouch for (a sound among them, more than a window's worth, a count gone back) makes
// it forget, so the caller copies the window as always.
TEST(OverlayTap, StillSilentReadsOnlyWhatCameSinceAndForgetsAtAnythingElse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    uint32_t upTo;     // where the remembered silence ends
    uint32_t writeNow; // the tap's count at the look
    int soundAt;       // ring index given `sound` (-1: none)
    float sound;
    bool silent;
  } cases[] = {
      {"nothing came since", 5000, 5000, -1, 0.0f, true},
      {"zeros came since", 5000, 6000, -1, 0.0f, true},
      {"a whole window of zeros came", 5000, 5000 + 2048, -1, 0.0f, true},
      {"negative zero is silence too", 5000, 5100, 5050 % 4096, -0.0f, true},
      {"one sample of sound came", 5000, 6000, 5999 % 4096, 1e-30f, false},
      {"the first new sample sounds", 5000, 5001, 5000 % 4096, -0.25f, false},
      {"a not-a-number came", 5000, 5100, 5010 % 4096, nan, false},
      {"before the silence's end nothing is read (a block writes there 4096 on)", 5000, 5100, 4999 % 4096,
       0.5f, true},
      {"more than a window came", 5000, 5000 + 2049, -1, 0.0f, false},
      {"the count went back", 5000, 4000, -1, 0.0f, false},
      {"the count wrapped", 0xFFFFFF00u, 0x100u, -1, 0.0f, true},
      {"sound just past the wrap", 0xFFFFFF00u, 0x100u, 0x10, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioTap tap;
    if (c.soundAt >= 0)
      tap.ring[c.soundAt].store(c.sound);
    tap.writeIndex.store(c.writeNow);
    TapSilence silence{c.upTo, true};
    EXPECT_EQ(StillSilent(tap, silence), c.silent);
    EXPECT_EQ(silence.known, c.silent);
    if (c.silent) {
      EXPECT_EQ(silence.upTo, c.writeNow) << "the next look starts where this one ended";
    }
    // Every sound of the table lies in the window: a copy of it is silent exactly when that
    // sound is a zero of either sign.
    std::vector<float> samples(SpectrumSize);
    CopyNewestSamples(tap, samples.data());
    EXPECT_EQ(AllSamplesZero(samples.data()), c.soundAt < 0 || c.sound == 0.0f);
  }
  AudioTap tap;
  TapSilence unknown;
  EXPECT_FALSE(StillSilent(tap, unknown)) << "no silence known yet: the window must be copied";
}

} // namespace
