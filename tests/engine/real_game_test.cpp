// The engine with the real game linked in, as the plug-in runs it.
#include <gtest/gtest.h>

#include "data_home.h"
#include "engine/engine.h"
#include "engine/save_file.h"
#include "eventually.h"

namespace {

TEST(EngineWithGame, NewPetRunsFramesAndSavesItsDefaults) {
  DataHome home;
  {
    std::shared_ptr<zib::Engine> engine = zib::GetSharedEngine();
    ASSERT_TRUE(Eventually([&] { return engine->FrameCounter() >= 3; }));
    zib::DisplaySnapshot shot;
    engine->CopySnapshot(shot);
    EXPECT_GE(shot.frameNumber, 1);
    EXPECT_TRUE(shot.brightnessByte == 63 || shot.brightnessByte == 127 || shot.brightnessByte == 255);
  }
  // The game wrote its first-boot defaults; the last reference's destructor saved them.
  zib::PersistentValues saved{};
  ASSERT_TRUE(zib::LoadSave(home.SaveFile(), saved));
  EXPECT_EQ(saved[zib::KeyFirstBoot], zib::FirstBootMarker);
  EXPECT_EQ(saved[zib::KeyMillenia], 20u);
}

} // namespace
