// game_init: first-boot defaults, stored progress brought into range, seed, season, start screen.
#include <cstdlib>

#include "spine_fixture.h"

namespace {

using namespace zib;

// Unlike the SpineTest fixture, this one leaves the call to game_init to each test, so the stored
// values can be prepared first. A test that does not call markBooted goes through the first-boot
// path.
class GameInit : public ::testing::Test {
protected:
  FakeHardware hw;
  void SetUp() override { zib::test::reset_game_state(); }
};

TEST_F(GameInit, NewSaveGetsTheFirstBootDefaultsWithTheMarkerLast) {
  game_init(&hw);
  const std::vector<std::pair<int, uint32_t>> expected = {{KeyMillenia, 20},
                                                          {KeyXp, 0},
                                                          {KeyLevel, 1},
                                                          {KeyBrightness, 2},
                                                          {KeySensitivity, 1},
                                                          {KeyHardcore, 0},
                                                          {KeyFirstBoot, FirstBootMarker}};
  // Comparing vectors also compares their order. The marker has to be the last write: a start cut
  // short before it would count as first boot again and write all the defaults, not keep half of
  // them.
  EXPECT_EQ(hw.writes, expected);
  for (int k = 0; k < SaveKeyCount; ++k) {
    // A key without an entry in the list must still read 0, so a write to any other key fails
    // here.
    uint32_t want = 0;
    for (const auto& [key, value] : expected)
      if (key == k)
        want = value;
    EXPECT_EQ(hw.values[k], want) << "key " << k;
  }
  EXPECT_EQ(pet.level, 1);
  EXPECT_EQ(pet.xp, 0);
  EXPECT_FALSE(settings.xp_from_all);
  EXPECT_EQ(settings.skin_choice, 0u);
}

TEST_F(GameInit, AnyOtherMarkerValueCountsAsFirstBoot) {
  // Only an exact match with FirstBootMarker keeps a save. Here level 12 and XP 500 are replaced
  // by 1 and 0.
  hw.values[KeyFirstBoot] = 39320;
  hw.values[KeyLevel] = 12;
  hw.values[KeyXp] = 500;
  game_init(&hw);
  EXPECT_EQ(hw.values[KeyFirstBoot], FirstBootMarker);
  EXPECT_EQ(hw.values[KeyLevel], 1u);
  EXPECT_EQ(pet.level, 1);
  EXPECT_EQ(pet.xp, 0);
}

TEST_F(GameInit, StartedSaveKeepsItsProgressBroughtIntoRange) {
  struct Case {
    uint32_t level, xp;
    int32_t want_level, want_xp;
  };
  // Levels 1 to 30 and XP up to 2147483647 are kept. Each value is checked on its own: level 31
  // with XP 5 becomes level 1 and keeps the 5, while XP 2147483648 becomes 0 and leaves level 3
  // alone.
  const Case cases[] = {{12, 700, 12, 700},     {30, 0, 30, 0},         {0, 5, 1, 5},
                        {31, 5, 1, 5},          {4000000000u, 5, 1, 5}, {3, 2147483647u, 3, 2147483647},
                        {3, 2147483648u, 3, 0}, {3, 4294967295u, 3, 0}};
  for (const Case& c : cases) {
    zib::test::reset_game_state();
    hw.writes.clear();
    hw.markBooted();
    hw.values[KeyLevel] = c.level;
    hw.values[KeyXp] = c.xp;
    game_init(&hw);
    EXPECT_EQ(pet.level, c.want_level) << c.level;
    EXPECT_EQ(pet.xp, c.want_xp) << c.xp;
    EXPECT_TRUE(hw.writes.empty()) << "nothing is written back at start";
  }
}

TEST_F(GameInit, ReadsTheSettingsAndStartsTheIntro) {
  hw.markBooted();
  hw.values[KeyLevel] = 5;
  // These leftovers all differ from what a start must leave, so the checks below pass only if
  // game_init itself sets each one.
  current_screen = ScreenMenu;
  positions.step = 40;
  frame_delay = 250000;
  WorkFrame[100] = 0xff;
  game_init(&hw);
  EXPECT_EQ(current_screen, ScreenIntro);
  EXPECT_EQ(positions.step, 0);
  EXPECT_EQ(frame_delay, 500000);
  EXPECT_EQ(WorkFrame[100], 0);
  EXPECT_EQ(hardware, &hw);
}

TEST_F(GameInit, SeedsTheGeneratorWithOneFreshSeed) {
  hw.seeds = {4242};
  game_init(&hw);
  EXPECT_EQ(hw.seedCalls, 1);
  // Both numbers are drawn before the generator is seeded again with 4242. The same seed repeats
  // the same sequence, so they match only if game_init used that seed and drew nothing after it.
  const int first = std::rand(), second = std::rand();
  std::srand(4242);
  EXPECT_EQ(first, std::rand());
  EXPECT_EQ(second, std::rand());
}

TEST_F(GameInit, ChoosesTheIntroSeasonByMonth) {
  const int32_t seasons[] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3}; // January .. December
  for (int m = 1; m <= 12; ++m) {
    hw.month = m;
    game_init(&hw);
    EXPECT_EQ(intro_season, seasons[m - 1]) << "month " << m;
  }
  // Months outside 1 to 12 choose no season and give -1.
  for (int m : {0, 13, -1}) {
    hw.month = m;
    game_init(&hw);
    EXPECT_EQ(intro_season, -1) << "month " << m;
  }
}

} // namespace
