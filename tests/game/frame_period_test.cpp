/*
 * Checks that frame_period turns a delay into seconds as 0.025 + delay / 4800000, so 360000 gives
 * 0.1, with zero and negative delays giving 0.025.
 */
#include <gtest/gtest.h>

#include "game/game.h"

namespace {

TEST(FramePeriod, MatchesTheDelayTable) {
  struct Case {
    int32_t delay;
    double seconds;
  };
  const Case cases[] = {{0, 0.025},      {-5, 0.025},          {250000, 0.0770833},
                        {360000, 0.1},   {480000, 0.125},      {500000, 0.1291667},
                        {960000, 0.225}, {1000000, 0.2333333}, {1250000, 0.2854167}};
  for (const Case& c : cases)
    EXPECT_NEAR(zib::frame_period(c.delay), c.seconds, 5e-8) << c.delay;
}

} // namespace
