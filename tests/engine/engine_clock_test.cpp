// The calendar, the random seeds and the update notice the game gets.
#include <ctime>
#include <set>

#include "engine_fixture.h"
#include "platform/local_time.h"
#include "tests/support/test_os.h"

namespace {

TEST(LocalDate, DaysSinceEpochInTheProlepticGregorianCalendar) {
  struct Case {
    int year, month, day;
    int64_t days;
  };
  const Case cases[] = {{1970, 1, 1, 0},     {2000, 3, 1, 11017},  {2024, 2, 29, 19782},
                        {1969, 12, 31, -1},  {2000, 2, 29, 11016}, {1900, 3, 1, -25508},
                        {2100, 3, 1, 47541}, {1600, 1, 1, -135140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(zib::platform::DaysSinceEpoch({c.year, c.month, c.day}), c.days);
  }
}

class ClockTest : public EngineTest {
protected:
  void SetUp() override {
    // Fourteen hours east of UTC: the local date is often a day ahead of the UTC date.
    zib::test::SetEnv("TZ", zib::test::FourteenHoursEast);
    tzset();
  }
  void TearDown() override {
    zib::test::UnsetEnv("TZ");
    tzset();
  }
};

TEST_F(ClockTest, DayAndMonthAreThoseOfTheLocalDate) {
  zib::Engine engine;
  for (int attempt = 0; attempt < 3; ++attempt) { // again when midnight passed in between
    const std::time_t before = std::time(nullptr) + 14 * 3600;
    auto [day, month] = OnGame(engine, [](zib::GameHardware& hw) {
      return std::pair<int, int>{hw.CurrentDay(), hw.CurrentMonth()};
    });
    const std::time_t after = std::time(nullptr) + 14 * 3600;
    if (before / 86400 != after / 86400)
      continue;
    EXPECT_EQ(day, before / 86400);
    const std::tm utc = *std::gmtime(&before); // this test's thread alone asks
    EXPECT_EQ(month, utc.tm_mon + 1);
    return;
  }
  FAIL() << "midnight kept passing";
}

TEST_F(EngineTest, EverySeedIsFresh) {
  zib::Engine engine;
  std::set<uint32_t> seeds = OnGame(engine, [](zib::GameHardware& hw) {
    std::set<uint32_t> got;
    for (int i = 0; i < 16; ++i)
      got.insert(hw.RandomSeed());
    return got;
  });
  EXPECT_GT(seeds.size(), 12u);
}

} // namespace

namespace {

TEST_F(EngineTest, NoNewerVersionLeavesTheBufferAlone) {
  zib::Engine engine; // a fresh data folder: no cached release, and no check yet
  std::string text = OnGame(engine, [](zib::GameHardware& hw) {
    char buffer[16] = "untouched";
    EXPECT_FALSE(hw.UpdateVersionText(buffer, sizeof buffer));
    return std::string(buffer);
  });
  EXPECT_EQ(text, "untouched");
}

} // namespace
