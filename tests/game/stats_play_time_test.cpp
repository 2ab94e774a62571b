// The statistics step (sessions, days, streaks), the duration texts and the STATS screen.
#include <cstdio>

#include "pet_fixture.h"

namespace zib::test {
namespace {

class Stats : public PetTest {
protected:
  void SetUp() override {
    PetTest::SetUp();
    // A fixed day number lets the tests name the days before and after it as plain neighbours.
    hw.day = 20000;
  }
  // Plays whole seconds with one-second frames.
  void play_seconds(uint32_t n) {
    // One call per second takes the time through the session, day and streak counting in small
    // steps, as frames do.
    for (uint32_t i = 0; i < n; ++i)
      update_play_stats(true, 1.0);
  }
  void silent_seconds(double s) { update_play_stats(false, s); }
  uint32_t value(int key) const { return hw.values[key]; }
};

TEST_F(Stats, DurationTexts) {
  const struct {
    uint32_t seconds;
    // Seconds are dropped, not rounded, so 59 gives 0M. From one hour on the minutes have two
    // digits, and hours run on past 24.
    const char* text;
  } cases[] = {{59, "0M"},       {60, "1M"},       {3599, "59M"},
               {3600, "1H 00M"}, {3660, "1H 01M"}, {360000, "100H 00M"}};
  for (const auto& c : cases) {
    char text[16];
    format_duration(c.seconds, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.seconds;
  }
}

TEST_F(Stats, MenuFramesAddUpToWholeSeconds) {
  show(ScreenMenu);
  play(500);
  // 12 frames make about 0.925 s and 13 about 1.002 s. Fractions are carried between frames, and
  // only a whole second is credited.
  tick(12);
  EXPECT_EQ(value(KeyStatTotalSeconds), 0u);
  tick();
  EXPECT_EQ(value(KeyStatTotalSeconds), 1u) << "13 frames of 0.0770833 s pass one second";
  EXPECT_EQ(value(KeyStatTodaySeconds), 1u);
}

TEST_F(Stats, SessionsSplitOnlyAfterMoreThanTwoMinutesOfSilence) {
  play_seconds(100);
  EXPECT_EQ(value(KeyStatLongestSession), 100u);
  // The next 10 seconds join the first 100 and make 110. After 120.5 s a new session starts, and
  // its 50 seconds leave the longest at 110. The total is 100 + 10 + 50 = 160, as silence adds
  // nothing.
  silent_seconds(120.0); // exactly 120 s continues the session
  play_seconds(10);
  EXPECT_EQ(value(KeyStatLongestSession), 110u);
  silent_seconds(120.5);
  play_seconds(50);
  EXPECT_EQ(play_time.session_seconds, 50u);
  EXPECT_EQ(value(KeyStatLongestSession), 110u);
  EXPECT_EQ(value(KeyStatTotalSeconds), 160u);
}

TEST_F(Stats, TodayRestartsWithTheFirstFrameOfANewDayAndTheSessionGoesOn) {
  play_seconds(40);
  hw.day = 20001;
  // A silent frame is enough to start the new day. The pause is far below two minutes, so the
  // session runs across midnight: 40 + 5 = 45.
  silent_seconds(0.1);
  EXPECT_EQ(value(KeyStatDay), 20001u);
  EXPECT_EQ(value(KeyStatTodaySeconds), 0u);
  play_seconds(5);
  EXPECT_EQ(value(KeyStatTodaySeconds), 5u);
  EXPECT_EQ(value(KeyStatLongestSession), 45u);
}

TEST_F(Stats, StreakGrowsOnConsecutiveDaysAndRestartsAfterAGap) {
  play_seconds(299);
  EXPECT_EQ(value(KeyStatStreak), 0u) << "299 seconds do not count";
  // This is the 300th second of the day, and the day counts from here on.
  play_seconds(1);
  EXPECT_EQ(value(KeyStatStreak), 1u);
  EXPECT_EQ(value(KeyStatStreakDay), 20000u);
  EXPECT_EQ(value(KeyStatBestStreak), 1u);
  play_seconds(400); // a day counts once
  EXPECT_EQ(value(KeyStatStreak), 1u);
  hw.day = 20001;
  play_seconds(300);
  EXPECT_EQ(value(KeyStatStreak), 2u);
  EXPECT_EQ(value(KeyStatBestStreak), 2u);
  // The last counted day is 20001, two days back, so the streak starts again at 1 while the best
  // stays 2.
  hw.day = 20003; // nothing on 20002
  play_seconds(300);
  EXPECT_EQ(value(KeyStatStreak), 1u);
  EXPECT_EQ(value(KeyStatBestStreak), 2u);
}

TEST_F(Stats, ScreenShowsTheFiveValues) {
  hw.values[KeyStatTotalSeconds] = 3660;
  hw.values[KeyStatTodaySeconds] = 600;
  // Today's seconds are shown because this matches the current day.
  hw.values[KeyStatDay] = 20000;
  hw.values[KeyStatLongestSession] = 59;
  // One day reads DAY, any other number DAYS, as the best streak of 2 shows.
  hw.values[KeyStatStreak] = 1;
  hw.values[KeyStatStreakDay] = 19999; // yesterday: still alive
  hw.values[KeyStatBestStreak] = 2;
  show(ScreenStats);
  EXPECT_EQ(tick(), 250000);
  // The expected picture is drawn with the list functions themselves. The comparison stops at row
  // 95 because the blinking hint starts at 96.
  EXPECT_TRUE(rows_match(0, 95, [] {
    draw_title("STATS");
    draw_list_row(0, "PLAYED", "1H 01M", false);
    draw_list_row(1, "TODAY", "10M", false);
    draw_list_row(2, "LONGEST", "0M", false);
    draw_list_row(3, "STREAK", "1 DAY", false);
    draw_list_row(4, "BEST", "2 DAYS", false);
  }));
}

TEST_F(Stats, ScreenOnALaterDayShowsNoTodayAndAnEndedStreak) {
  hw.values[KeyStatTodaySeconds] = 600;
  hw.values[KeyStatDay] = 19998; // not yet reset: the screen draws before the statistics step
  hw.values[KeyStatStreak] = 5;
  // Two days before the current one, so the stored 5 is shown as 0. A streak last counted
  // yesterday would still show.
  hw.values[KeyStatStreakDay] = 19998;
  show(ScreenStats);
  tick();
  // List row n starts at y = 24 + 12n, so 36 to 71 covers rows 1 to 3 and nothing else.
  EXPECT_TRUE(rows_match(36, 71, [] {
    draw_list_row(1, "TODAY", "0M", false);
    draw_list_row(2, "LONGEST", "0M", false);
    draw_list_row(3, "STREAK", "0 DAYS", false);
  }));
}

TEST_F(Stats, BLeavesForTheMenuAndTheHintBlinks) {
  show(ScreenStats);
  // The hint follows this counter. From 0 it shows for two frames and then stays dark for two.
  BlinkCounter = 0;
  std::vector<bool> shown;
  for (int i = 0; i < 4; ++i) {
    tick();
    bool lit = false;
    // One lit pixel in the ten lines of the hint counts as shown. The exact text is compared only
    // in those frames.
    for (int y = 96; y <= 105; ++y)
      for (int x = 0; x < 128; ++x)
        lit = lit || published_lit(x, y);
    shown.push_back(lit);
    if (lit) {
      EXPECT_TRUE(rows_match(96, 105, [] { draw_string(39, 96, "B: BACK"); }));
    }
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
  hw.tap(1);
  // B acts in its second held frame, even though the hint is going through its blinking.
  tick(2);
  EXPECT_EQ(current_screen, ScreenMenu);
}

} // namespace
} // namespace zib::test
