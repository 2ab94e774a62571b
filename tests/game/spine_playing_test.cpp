// The playing decision off the pet screen, seen through the statistics it feeds: on MENU a frame
// lasts 0.0770833 s, so 13 playing frames credit the first whole second and 12 do not.
#include "spine_fixture.h"

namespace {

using namespace zib;
using zib::test::SpineTest;

using Playing = SpineTest;

TEST_F(Playing, OffThePetScreenTheGameDecidesFromAudioLevelsAndSettings) {
  struct Case {
    bool audio;
    int level, live;
    bool xp_from_all;
    uint32_t sensitivity;
    bool playing;
  };
  const Case cases[] = {
      {true, 100, 100, false, 1, true},    {true, 99, 4095, false, 1, false},
      {false, 4095, 4095, true, 1, false}, {true, 100, 99, false, 1, false},
      {true, 100, 99, true, 1, true},      {true, 100, 0, true, 1, true},
      {true, 400, 400, false, 0, true},    {true, 399, 400, false, 0, false},
      {true, 400, 399, false, 0, false},   {true, 34, 34, false, 2, true},
      {true, 33, 34, true, 2, false},
  };
  for (const Case& c : cases) {
    SetUp();
    hw.values[KeyStatTotalSeconds] = 0;
    show(ScreenMenu);
    settings.xp_from_all = c.xp_from_all;
    settings.sensitivity = c.sensitivity;
    hw.audioActive = c.audio;
    hw.level = c.level;
    hw.liveLevel = c.live;
    tick(12);
    EXPECT_EQ(hw.values[KeyStatTotalSeconds], 0u);
    tick();
    EXPECT_EQ(hw.values[KeyStatTotalSeconds], c.playing ? 1u : 0u)
        << "audio " << c.audio << " level " << c.level << " live " << c.live << " all " << c.xp_from_all
        << " sensitivity " << c.sensitivity;
  }
}

} // namespace
