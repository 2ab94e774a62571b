// One engine's synchronisation with the save file, alone, beside a second engine of the same
// process, and against a lock held by another process.
#include <fstream>

#include "engine/save_file.h"
#include "engine_fixture.h"
#include "tests/save/save_helper_process.h"

namespace {

using namespace zib;

class SyncTest : public EngineTest {
protected:
  void WriteFile(std::initializer_list<std::pair<int, uint32_t>> entries) {
    PersistentValues values{};
    for (auto [key, value] : entries)
      values[key] = value;
    home.WriteSaveText(ComposeSaveText(values));
  }
  PersistentValues FileValues() {
    PersistentValues values{};
    EXPECT_TRUE(LoadSave(home.SaveFile(), values));
    return values;
  }
  fake_game::GameThreadState Game(Engine& e) {
    fake_game::GameThreadState copy;
    fake_game::RunOnGameThread(e, [&](fake_game::GameThreadState& game) { copy = game; });
    return copy;
  }
  void SetAcceptProgress(Engine& e, bool accept) {
    fake_game::RunOnGameThread(e, [&](fake_game::GameThreadState& game) { game.acceptProgress = accept; });
  }
};

TEST_F(SyncTest, WithoutAFileTheEngineValuesAreWrittenWholeAndThenLeftAlone) {
  Engine engine;
  Write(engine, KeyFirstBoot, FirstBootMarker);
  Write(engine, KeyMillenia, 20);
  Write(engine, KeyLevel, 1);
  ASSERT_TRUE(Sync(engine));
  const PersistentValues saved = FileValues();
  EXPECT_EQ(saved[KeyFirstBoot], FirstBootMarker);
  EXPECT_EQ(saved[KeyMillenia], 20u);
  EXPECT_EQ(saved[KeyLevel], 1u);
  EXPECT_TRUE(Game(engine).progressOffers.empty()); // nothing new to adopt

  // Nothing changed on either side: the file is not rewritten.
  const std::string identity = home.SaveFileIdentity();
  ASSERT_TRUE(Sync(engine));
  EXPECT_EQ(home.SaveFileIdentity(), identity);
}

TEST_F(SyncTest, HigherLevelReachesTheOtherEngineWithItsExperience) {
  WriteFile({{KeyLevel, 5}, {KeyXp, 99}});
  Engine a, b;
  Write(a, KeyLevel, 6);
  Write(a, KeyXp, 50);
  ASSERT_TRUE(Sync(a));
  EXPECT_EQ(FileValues()[KeyLevel], 6u);
  EXPECT_EQ(FileValues()[KeyXp], 50u);
  ASSERT_TRUE(Sync(b));
  auto offers = Game(b).progressOffers;
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.back(), (std::pair<uint32_t, int32_t>{6, 50}));
  EXPECT_EQ(Value(b, KeyLevel), 6u);
  EXPECT_EQ(Value(b, KeyXp), 50u);
  // The game's own writes of the adopted progress are no local change: the file stays.
  const std::string identity = home.SaveFileIdentity();
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(home.SaveFileIdentity(), identity);
}

TEST_F(SyncTest, ResetBeatsHigherProgressOfAnOlderEpoch) {
  WriteFile({{KeyProgressEpoch, 3}, {KeyLevel, 20}, {KeyXp, 400}});
  Engine a, b;
  Write(a, KeyProgressEpoch, 4);
  Write(a, KeyLevel, 1);
  Write(a, KeyXp, 0);
  ASSERT_TRUE(Sync(a));
  EXPECT_EQ(FileValues()[KeyProgressEpoch], 4u);
  EXPECT_EQ(FileValues()[KeyLevel], 1u);
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(Game(b).progressOffers.back(), (std::pair<uint32_t, int32_t>{1, 0}));
  EXPECT_EQ(Value(b, KeyProgressEpoch), 4u);
  EXPECT_EQ(Value(b, KeyLevel), 1u);
}

TEST_F(SyncTest, RefusedProgressWaitsWhileOtherKeysAreTaken) {
  WriteFile({{KeyLevel, 5}});
  Engine a, b;
  SetAcceptProgress(b, false); // an evolution runs in b
  Write(a, KeyLevel, 6);
  Write(a, KeyProgressEpoch, 1);
  Write(a, KeyHighFishyBlox, 1200);
  ASSERT_TRUE(Sync(a));
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(Value(b, KeyProgressEpoch), 0u);
  EXPECT_EQ(Value(b, KeyLevel), 5u);
  EXPECT_EQ(Value(b, KeyHighFishyBlox), 1200u);
  EXPECT_EQ(FileValues()[KeyLevel], 6u); // the file keeps the newer progress
  const size_t offered = Game(b).progressOffers.size();
  EXPECT_GE(offered, 1u);

  ASSERT_TRUE(Sync(b)); // offered again
  EXPECT_GT(Game(b).progressOffers.size(), offered);
  SetAcceptProgress(b, true);
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(Value(b, KeyProgressEpoch), 1u);
  EXPECT_EQ(Value(b, KeyLevel), 6u);
}

TEST_F(SyncTest, SettingsReachTheOtherEngineAndTheLastWriterWins) {
  WriteFile({{KeyFirstBoot, FirstBootMarker}, {KeySensitivity, 1}, {KeySkin, 0}});
  Engine a, b;
  EXPECT_EQ(b.SensitivityMirror(), 1);
  Write(a, KeySensitivity, 2);
  ASSERT_TRUE(Sync(a));
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(Value(b, KeySensitivity), 2u);
  EXPECT_EQ(b.SensitivityMirror(), 2);
  EXPECT_GE(Game(b).reapplyCalls, 1);

  // Both change the skin; the one that synchronises second ends in the file and in both.
  Write(a, KeySkin, 1);
  Write(b, KeySkin, 2);
  ASSERT_TRUE(Sync(a));
  ASSERT_TRUE(Sync(b));
  EXPECT_EQ(FileValues()[KeySkin], 2u);
  ASSERT_TRUE(Sync(a));
  EXPECT_EQ(Value(a, KeySkin), 2u);
  EXPECT_EQ(Value(b, KeySkin), 2u);
}

TEST_F(SyncTest, WithoutAdoptingTheEngineKeepsItsOwnValues) {
  WriteFile({{KeyHighLongCat, 900}, {KeySkin, 2}});
  Engine engine;
  // Another writer raised the best score since this engine loaded.
  WriteFile({{KeyHighLongCat, 1500}, {KeySkin, 2}});
  Write(engine, KeyStatTotalSeconds, 30);
  ASSERT_TRUE(Sync(engine, false));
  EXPECT_EQ(Value(engine, KeyHighLongCat), 900u);
  EXPECT_EQ(FileValues()[KeyHighLongCat], 1500u);
  EXPECT_EQ(FileValues()[KeyStatTotalSeconds], 30u);
  EXPECT_EQ(Game(engine).reapplyCalls, 0);
}

TEST_F(SyncTest, LockHeldElsewhereChangesNothingUntilItIsFree) {
  WriteFile({{KeySkin, 0}});
  Engine engine;
  std::filesystem::create_directories(home.SaveFolder());
  auto holder = StartSaveHelper({"hold", home.LockFile().string()});
  ASSERT_EQ(holder->ReadLine(), "locked");
  // A setting only wins a merge while its dirty bit is set: failing here must keep it.
  Write(engine, KeySkin, 2);
  const std::string identity = home.SaveFileIdentity();
  EXPECT_FALSE(Sync(engine));
  EXPECT_EQ(home.SaveFileIdentity(), identity);
  holder->CloseInput();
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_TRUE(Sync(engine));
  EXPECT_EQ(FileValues()[KeySkin], 2u);
}

TEST_F(SyncTest, ConstructionLoadsEvenWhenTheLockIsHeldElsewhere) {
  WriteFile({{KeyHighNekoInvader, 321}});
  auto holder = StartSaveHelper({"hold", home.LockFile().string()});
  ASSERT_EQ(holder->ReadLine(), "locked");
  Engine engine; // waits about 2 s for the lock, then loads without it
  EXPECT_EQ(Value(engine, KeyHighNekoInvader), 321u);
}

TEST_F(SyncTest, FailedWriteIsRetriedAndLosesNothing) {
  WriteFile({{KeySkin, 0}, {KeyLevel, 3}});
  const std::string before = home.ReadSaveText();
  Engine engine;
  std::filesystem::create_directories(TemporaryPathFor(home.SaveFile()) / "blocker");
  Write(engine, KeySkin, 1);
  EXPECT_FALSE(Sync(engine));
  EXPECT_EQ(home.ReadSaveText(), before); // old file whole
  std::filesystem::remove_all(TemporaryPathFor(home.SaveFile()));
  EXPECT_TRUE(Sync(engine));
  EXPECT_EQ(FileValues()[KeySkin], 1u);
  EXPECT_EQ(FileValues()[KeyLevel], 3u);
}

// Symbolic links: POSIX only here (Wine makes none).
#ifndef _WIN32
TEST_F(SyncTest, ProgressReachesTheFileALinkedSaveLeadsToAndTheLinkStays) {
  namespace fs = std::filesystem;
  const fs::path synced = home.Root() / "synced" / "zib-save.txt";
  fs::create_directories(synced.parent_path());
  fs::create_directories(home.SaveFolder());
  {
    PersistentValues values{};
    values[KeyLevel] = 3;
    std::ofstream(synced, std::ios::binary) << ComposeSaveText(values);
  }
  fs::create_symlink(synced, home.SaveFile());
  Engine engine;
  EXPECT_EQ(Value(engine, KeyLevel), 3u); // loaded through the link
  Write(engine, KeyLevel, 9);
  Write(engine, KeyXp, 40);
  ASSERT_TRUE(Sync(engine));
  EXPECT_TRUE(fs::is_symlink(home.SaveFile()));
  EXPECT_EQ(fs::read_symlink(home.SaveFile()), synced);
  PersistentValues target{};
  ASSERT_TRUE(LoadSave(synced, target));
  EXPECT_EQ(target[KeyLevel], 9u);
  EXPECT_EQ(target[KeyXp], 40u);
  EXPECT_FALSE(fs::exists(home.Root() / "synced" / "zib-save.txt.tmp"));
  EXPECT_FALSE(fs::exists(home.Root() / "synced" / "zib-save.lock"));

  // The lock is still the one beside the link: held there by another process, it keeps the
  // engine from writing the target.
  auto holder = StartSaveHelper({"hold", home.LockFile().string()});
  ASSERT_EQ(holder->ReadLine(), "locked");
  Write(engine, KeyXp, 41);
  EXPECT_FALSE(Sync(engine));
  ASSERT_TRUE(LoadSave(synced, target));
  EXPECT_EQ(target[KeyXp], 40u);
}
#endif

TEST_F(SyncTest, UnreadableFileIsReplacedByTheEngineValues) {
  WriteFile({{KeyLevel, 9}});
  Engine engine; // level 9 loaded
  std::filesystem::remove(home.SaveFile());
  std::filesystem::create_directory(home.SaveFile()); // cannot be read, nor replaced
  Write(engine, KeyHighLongCat, 5);
  EXPECT_FALSE(Sync(engine));
  std::filesystem::remove(home.SaveFile());
  ASSERT_TRUE(Sync(engine)); // not read: the engine's values whole
  EXPECT_EQ(FileValues()[KeyLevel], 9u);
  EXPECT_EQ(FileValues()[KeyHighLongCat], 5u);
}

} // namespace
