// Frame deadlines: absolute, truncated to whole nanoseconds, at most 1 s of catching up.
#include <gtest/gtest.h>

#include "engine/engine_pacing.h"

namespace {

using zib::NextFrameDeadline;
using zib::WaitMilliseconds;

constexpr int64_t Second = 1'000'000'000;

// The game's periods: 25 ms plus the delay value over 4.8 MHz.
double Period(int32_t delay) { return delay <= 0 ? 0.025 : 0.025 + delay / 4800000.0; }

TEST(FramePacing, DeadlineAdvancesByThePeriodOfEachDelayValue) {
  struct Case {
    int32_t delay;
    int64_t advance;
  };
  const Case cases[] = {{0, 25'000'000},       {-5, 25'000'000},      {250000, 77'083'333},
                        {360000, 100'000'000}, {500000, 129'166'666}, {1000000, 233'333'333},
                        {1250000, 285'416'666}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // A frame that ended well before its deadline: the period is added to the old deadline,
    // whatever the frame took.
    EXPECT_EQ(NextFrameDeadline(5 * Second, Period(c.delay), 5 * Second + 1'000'000), 5 * Second + c.advance);
  }
}

TEST(FramePacing, LateLoopsCatchUpAtMostOneSecond) {
  struct Case {
    const char* what;
    int64_t deadline, now, next;
  };
  const double period = Period(250000); // 77,083,333 ns
  const Case cases[] = {
      // 0.5 s over: the next deadline lies behind the clock, so the next frames run at once.
      {"half a second late", 0, 577'083'333, 77'083'333},
      // A 3 s frame: the deadline moves to the clock; the frame after it waits one period.
      {"three second frame", 0, 3 * Second, 3 * Second},
      {"exactly one second behind keeps the deadline", 0, Second + 77'083'333, 77'083'333},
      {"just over one second behind", 0, Second + 77'083'334, Second + 77'083'334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NextFrameDeadline(c.deadline, period, c.now), c.next);
  }
  EXPECT_EQ(NextFrameDeadline(3 * Second, period, 3 * Second), 3 * Second + 77'083'333);
}

TEST(FramePacing, WaitsAreWholeMillisecondsUpToADay) {
  struct Case {
    int64_t remaining;
    int64_t ms;
  };
  const Case cases[] = {{-5, 0},
                        {0, 0},
                        {1, 1},
                        {1'000'000, 1},
                        {1'000'001, 2},
                        {77'083'333, 78},
                        {40LL * 24 * 3600 * Second, 24 * 3600 * 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    EXPECT_EQ(WaitMilliseconds(10 * Second + c.remaining, 10 * Second), c.ms);
  }
}

} // namespace
