// Audio taps: freshness by real steady-clock stamps and the level the game reads.
#include <cmath>
#include <limits>

#include "engine_fixture.h"

namespace {

using zib::AudioTap;
using zib::SteadyNanoseconds;

constexpr int64_t Ms = 1'000'000;

// The stamp goes in last, so a reader that sees the new time also finds the level and live flag
// that belong to it. A larger ageNs makes the tap older, and a negative one puts its stamp ahead
// of the clock.
void Stamp(AudioTap& tap, float level, int64_t ageNs, bool live = true) {
  tap.level.store(level);
  tap.live.store(live);
  tap.time.store(SteadyNanoseconds() - ageNs);
}

struct Levels {
  bool active;
  int level;
  int live;
};

// GoogleTest builds a new fixture for each test, so the engine starts without the taps of earlier
// tests. It outlives the test body, whose taps are locals, so each test removes its taps before
// returning.
class TapTest : public EngineTest {
protected:
  Levels Read() {
    return OnGame(engine, [](zib::GameHardware& hw) {
      return Levels{hw.IsAudioActive(), hw.ReadLevel(), hw.ReadLiveLevel()};
    });
  }
  zib::Engine engine;
};

TEST_F(TapTest, NoTapOrOnlyStaleTapsAreSilent) {
  Levels none = Read();
  EXPECT_FALSE(none.active);
  EXPECT_EQ(none.level, 0);

  AudioTap neverProcessed, old, ancient;
  neverProcessed.level.store(1.0f); // time stamp 0: no block yet
  // Time spent before Read() only adds to the age, so a slow run cannot turn this boundary case
  // fresh.
  Stamp(old, 1.0f, 750 * Ms);       // exactly 750 ms is no longer fresh
  Stamp(ancient, 1.0f, 60'000 * Ms);
  for (AudioTap* tap : {&neverProcessed, &old, &ancient})
    engine.AddAudioTap(tap);
  Levels stale = Read();
  EXPECT_FALSE(stale.active);
  EXPECT_EQ(stale.level, 0);
  EXPECT_EQ(stale.live, 0);
  // Starts as the opposite of the expected answer, so the check below fails unless PeakTapLevel
  // writes it.
  bool anyFresh = true;
  EXPECT_EQ(engine.PeakTapLevel(anyFresh, false), 0.0f);
  EXPECT_FALSE(anyFresh);
  for (AudioTap* tap : {&neverProcessed, &old, &ancient})
    engine.RemoveAudioTap(tap);
}

TEST_F(TapTest, LevelIsScaledFromTheLoudestFreshTap) {
  struct Case {
    float level;
    int expected;
  };
  // The finite rows fit a factor of 17800, cut to a whole number and clamped to 0..4095: 0.0625
  // gives 1112.5 and so 1112, while 0.25 gives 4450 and so 4095. NaN must read as silence and
  // infinity as full scale.
  const Case cases[] = {{0.125f, 2225}, {0.0625f, 1112},    {0.001f, 17},
                        {1.0f, 4095},   {0.25f, 4095},      {0.0f, 0},
                        {-0.5f, 0},     {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 4095}};
  AudioTap tap;
  engine.AddAudioTap(&tap);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Stamp(tap, c.level, 0);
    Levels read = Read();
    // Activity depends on freshness alone: the rows that read as level 0 must be active too.
    EXPECT_TRUE(read.active);
    EXPECT_EQ(read.level, c.expected);
    EXPECT_EQ(read.live, c.expected);
  }
  engine.RemoveAudioTap(&tap);
}

TEST_F(TapTest, LiveLevelCountsOnlyLiveTaps) {
  AudioTap playback, live, stale;
  Stamp(playback, 0.125f, 0, false);
  Stamp(live, 0.0625f, 0, true);
  // Louder than both fresh taps, so ignoring its age would raise both levels to about 3560.
  Stamp(stale, 0.2f, 10'000 * Ms, true);
  engine.AddAudioTap(&playback);
  engine.AddAudioTap(&live);
  engine.AddAudioTap(&stale);
  Levels read = Read();
  EXPECT_TRUE(read.active);
  EXPECT_EQ(read.level, 2225);
  EXPECT_EQ(read.live, 1112);
  bool anyFresh = false;
  EXPECT_EQ(engine.PeakTapLevel(anyFresh, false), 0.125f);
  EXPECT_TRUE(anyFresh);
  anyFresh = false;
  EXPECT_EQ(engine.PeakTapLevel(anyFresh, true), 0.0625f);
  EXPECT_TRUE(anyFresh);

  // Only a non-live tap is fresh: audio arrives, but no live level.
  engine.RemoveAudioTap(&live);
  read = Read();
  EXPECT_TRUE(read.active);
  EXPECT_EQ(read.live, 0);
  anyFresh = false;
  EXPECT_EQ(engine.PeakTapLevel(anyFresh, true), 0.0f);
  // The flag still reports the fresh playback tap, although the live-only peak leaves its level
  // out.
  EXPECT_TRUE(anyFresh);
  engine.RemoveAudioTap(&playback);
  engine.RemoveAudioTap(&stale);
}

TEST_F(TapTest, StampAheadOfTheClockIsFresh) {
  AudioTap tap;
  Stamp(tap, 0.125f, -10'000 * Ms);
  engine.AddAudioTap(&tap);
  EXPECT_TRUE(Read().active);
  engine.RemoveAudioTap(&tap);
}

TEST_F(TapTest, RemovingATapRemovesEveryEntryOfIt) {
  AudioTap twice, other;
  Stamp(twice, 1.0f, 0);
  Stamp(other, 0.0625f, 0);
  engine.AddAudioTap(&twice);
  engine.AddAudioTap(&other);
  // This second entry sits behind other, so a removal that stopped at the first match would leave
  // the level at 4095.
  engine.AddAudioTap(&twice);
  EXPECT_EQ(Read().level, 4095);
  engine.RemoveAudioTap(&twice);
  EXPECT_EQ(Read().level, 1112);
  engine.RemoveAudioTap(&other);
  EXPECT_FALSE(Read().active);
}

} // namespace
