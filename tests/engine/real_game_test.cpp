// The engine with the real game linked in, as the plug-in runs it.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/save_file.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"

#include <thread>

namespace {

TEST(EngineWithGame, NewPetRunsFramesAndSavesItsDefaults) {
  zib::test::TempHome home;
  {
    std::shared_ptr<zib::Engine> engine = zib::GetSharedEngine();
    ASSERT_TRUE(zib::test::WaitFor([&] { return engine->FrameCounter() >= 3; }));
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

// A host's scan: the engine goes the moment it came, mostly before its game thread has been
// scheduled at all. The game still starts, so the new pet's defaults are saved just as after
// frames, and the update check, stopped in its first wait, leaves no trace.
TEST(EngineWithGame, AnEngineDestroyedAtOnceStillSavesTheNewPetsDefaults) {
  for (int round = 0; round < 5; ++round) {
    zib::test::TempHome home;
    zib::GetSharedEngine().reset();
    zib::PersistentValues saved{};
    ASSERT_TRUE(zib::LoadSave(home.SaveFile(), saved)) << "round " << round;
    EXPECT_EQ(saved[zib::KeyFirstBoot], zib::FirstBootMarker) << "round " << round;
    EXPECT_EQ(saved[zib::KeyMillenia], 20u) << "round " << round;
    EXPECT_FALSE(std::filesystem::exists(home.SaveFile().parent_path() / "update.txt")) << "round " << round;
  }
}

} // namespace

namespace {

// The game's state belongs to the module, not to one engine. When the last reference goes on
// one thread while another instance starts on another, the new engine is built while the old
// one still runs its last frame; the two game threads must never run the game at once
// (the sanitizer builds see it as a race or a use after free).
TEST(EngineWithGame, ASuccessorEngineNeverRunsTheGameBesideItsPredecessor) {
  zib::test::TempHome home;
  for (int round = 0; round < 20; ++round) {
    std::shared_ptr<zib::Engine> old = zib::GetSharedEngine();
    ASSERT_TRUE(zib::test::WaitFor([&] { return old->FrameCounter() >= 1; }));
    std::thread dropper([held = std::move(old)]() mutable { held.reset(); });
    std::shared_ptr<zib::Engine> next = zib::GetSharedEngine();
    dropper.join();
    // Whichever engine the new instance got, its game runs frames once the old one is gone.
    const int32_t seen = next->FrameCounter();
    ASSERT_TRUE(zib::test::WaitFor([&] { return next->FrameCounter() > seen; })) << "round " << round;
  }
}

} // namespace
