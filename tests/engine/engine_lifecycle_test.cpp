// The engine's life: sharing, construction from the save file, publishing, stopping.
#include <cstring>
#include <fstream>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/save_file.h"
#include "engine_fixture.h"

// POSIX: FIFOs, and a child made by fork.
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/finishes_in_child.h"
#endif

namespace {

using zib::Engine;

std::string SaveTextWith(std::initializer_list<std::pair<int, uint32_t>> entries) {
  zib::PersistentValues values{};
  for (auto [key, value] : entries)
    values[key] = value;
  return zib::ComposeSaveText(values);
}

TEST_F(EngineTest, InstancesShareOneEngineUntilTheLastReferenceGoes) {
  home.WriteSaveText(SaveTextWith({{zib::KeyHighLongCat, 5}}));
  std::weak_ptr<Engine> first;
  {
    std::shared_ptr<Engine> a = zib::GetSharedEngine();
    std::shared_ptr<Engine> b = zib::GetSharedEngine();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Value(*a, zib::KeyHighLongCat), 5u);
    first = a;
  }
  EXPECT_TRUE(first.expired());
  // A new engine loads the file again.
  home.WriteSaveText(SaveTextWith({{zib::KeyHighLongCat, 9}}));
  std::shared_ptr<Engine> second = zib::GetSharedEngine();
  EXPECT_EQ(Value(*second, zib::KeyHighLongCat), 9u);
}

TEST_F(EngineTest, InstancesCreatedAtOnceGetOneEngine) {
  std::vector<std::shared_ptr<Engine>> got(8);
  {
    std::vector<std::jthread> threads;
    for (auto& slot : got)
      threads.emplace_back([&slot] { slot = zib::GetSharedEngine(); });
  }
  std::set<Engine*> distinct;
  for (auto& engine : got)
    distinct.insert(engine.get());
  EXPECT_EQ(distinct.size(), 1u);
}

TEST_F(EngineTest, SaveFolderThatCannotBeMadeFailsConstructionAndALaterTryWorks) {
  std::filesystem::path blocker = home.Root() / "not-a-folder";
  std::ofstream(blocker) << "x";
  home.PointDataHome(blocker);
  try {
    zib::GetSharedEngine();
    FAIL() << "the engine was built without its save folder";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos);
    EXPECT_EQ(error.path1(), blocker / "Brimvale" / "Zib");
  }
  home.PointDataHome(home.Root() / "data");
  std::shared_ptr<Engine> engine = zib::GetSharedEngine();
  EXPECT_NE(engine, nullptr);
}

TEST_F(EngineTest, SensitivityMirrorFollowsTheLoadedFile) {
  struct Case {
    const char* text; // save file content; nullptr: no file
    int32_t mirror;
  };
  const Case cases[] = {
      {"first_boot=39321\nsensitivity=9\n", 2},
      {"first_boot=39321\nsensitivity=0\n", 0},
      {"first_boot=39321\nsensitivity=1\n", 1},
      {"first_boot=0\nsensitivity=0\n", 1}, // defaults not written yet
      {nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    std::filesystem::remove(home.SaveFile());
    if (c.text)
      home.WriteSaveText(c.text);
    Engine engine;
    EXPECT_EQ(engine.SensitivityMirror(), c.mirror);
  }
}

TEST_F(EngineTest, WritesChangeTheMirrorAndOnlyRealChangesMarkTheValue) {
  home.WriteSaveText(SaveTextWith({{zib::KeyFirstBoot, 39321}, {zib::KeySensitivity, 1}, {zib::KeySkin, 2}}));
  std::string before;
  {
    Engine engine;
    Write(engine, zib::KeySensitivity, 7);
    EXPECT_EQ(engine.SensitivityMirror(), 2);
    EXPECT_EQ(Value(engine, zib::KeySensitivity), 7u);
    Write(engine, zib::KeySensitivity, 1);
    EXPECT_EQ(engine.SensitivityMirror(), 1);
    Write(engine, zib::KeySkin, 2); // unchanged
    EXPECT_TRUE(Sync(engine));
    before = home.SaveFileIdentity();
    Write(engine, zib::KeySkin, 2); // still unchanged: the destructor has nothing to save
  }
  EXPECT_EQ(home.SaveFileIdentity(), before);
}

TEST_F(EngineTest, DestructorSavesOnlyWhenSomethingChanged) {
  home.WriteSaveText(SaveTextWith({{zib::KeyFirstBoot, 39321}, {zib::KeyHighLongCat, 3}}));
  const std::string untouched = home.SaveFileIdentity();
  {
    Engine engine;
    EXPECT_EQ(Value(engine, zib::KeyHighLongCat), 3u);
    EXPECT_TRUE(zib::test::WaitFor([&] { return engine.FrameCounter() >= 3; }));
  }
  EXPECT_EQ(home.SaveFileIdentity(), untouched);
  {
    Engine engine;
    Write(engine, zib::KeyHighLongCat, 77);
  }
  zib::PersistentValues saved{};
  EXPECT_TRUE(zib::LoadSave(home.SaveFile(), saved));
  EXPECT_EQ(saved[zib::KeyHighLongCat], 77u);
  EXPECT_EQ(saved[zib::KeyFirstBoot], 39321u);
}

// FIFOs stand where the engine reads and writes: the engine is made, changed and destroyed
// in a child process, whose end proves that no open waited on a FIFO.
// FIFOs and symbolic links at the path: POSIX only. Windows has no FIFO at a file path and Wine
// makes no links; files_windows_test.cpp in tests/save covers pipes, devices and links there.
#ifndef _WIN32
TEST_F(EngineTest, DestructionReturnsWhateverLiesInTheDataFolder) {
  namespace fs = std::filesystem;
  const char* const everything[] = {"zib-save.txt.tmp", "update.txt.tmp", "zib-save.txt", "update.txt",
                                    "zib-save.lock"};
  struct Case {
    std::vector<std::string> fifos;
    bool saved; // a lock that is no regular file is no lock: nothing is saved then
  };
  const Case cases[] = {
      {{"zib-save.txt.tmp"}, true}, {{"update.txt.tmp"}, true},
      {{"zib-save.txt"}, true},     {{"update.txt"}, true},
      {{"zib-save.lock"}, false},   {{std::begin(everything), std::end(everything)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifos.size() == 1 ? c.fifos[0] : "all of them");
    fs::remove_all(home.SaveFolder());
    fs::create_directories(home.SaveFolder());
    for (const std::string& name : c.fifos)
      ASSERT_EQ(mkfifo((home.SaveFolder() / name).c_str(), 0600), 0);
    EXPECT_TRUE(zib::test::FinishesInAChild([this] {
      Engine engine;
      Write(engine, zib::KeyHighLongCat, 77);
      return true; // the destructor, which saves, must come back too
    }));
    zib::PersistentValues saved{};
    EXPECT_EQ(zib::LoadSave(home.SaveFile(), saved), c.saved);
    EXPECT_EQ(saved[zib::KeyHighLongCat], c.saved ? 77u : 0u);
    if (c.saved)
      EXPECT_FALSE(fs::exists(fs::symlink_status(home.SaveFolder() / "zib-save.txt.tmp")));
    else
      EXPECT_TRUE(fs::is_fifo(home.LockFile())) << "what is not ours is left alone";
  }
}

#endif

TEST_F(EngineTest, FinishedFramesArePublishedWhole) {
  Engine engine;
  int32_t before = 0;
  fake_game::RunOnGameThread(engine, [&](fake_game::GameThreadState& game) {
    for (int i = 0; i < 2048; ++i)
      game.frame[i] = static_cast<uint8_t>(i * 7 + 1);
    game.brightness = 63;
    game.overlayRow = 40;
    game.touch = true;
    game.skin = 2;
    before = engine.FrameCounter();
  });
  // The frame in which the task ran is published as number before + 1.
  ASSERT_TRUE(zib::test::WaitFor([&] { return engine.FrameCounter() - before >= 1; }));
  zib::DisplaySnapshot shot;
  engine.CopySnapshot(shot);
  EXPECT_GT(shot.frameNumber, before);
  EXPECT_LE(shot.frameNumber, engine.FrameCounter());
  bool pixelsMatch = true;
  for (int i = 0; i < 2048; ++i)
    pixelsMatch = pixelsMatch && shot.pixels[i] == static_cast<uint8_t>(i * 7 + 1);
  EXPECT_TRUE(pixelsMatch);
  EXPECT_EQ(shot.brightnessByte, 63);
  EXPECT_EQ(shot.overlayRow, 40);
  EXPECT_TRUE(shot.touchEnabled);
  EXPECT_EQ(shot.skinIndex, 2);
  EXPECT_EQ(engine.ShownSkin(), 2);
}

TEST_F(EngineTest, DestructionDoesNotWaitForALongFrame) {
  auto engine = std::make_unique<Engine>();
  fake_game::RunOnGameThread(*engine, [](fake_game::GameThreadState& game) {
    game.delay = std::numeric_limits<int32_t>::max(); // the next frame would be 35 minutes away
  });
  auto destroyed = std::async(std::launch::async, [&] { engine.reset(); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(EngineTest, GameFailureEndsTheGameThreadNotTheProcess) {
  auto engine = std::make_unique<Engine>();
  fake_game::RunOnGameThread(
      *engine, [](fake_game::GameThreadState&) { throw std::runtime_error("the game failed"); });
  // The loop has ended: no later frame runs a task.
  EXPECT_FALSE(fake_game::TryRunOnGameThread(
      *engine, [](fake_game::GameThreadState&) {}, std::chrono::seconds(2)));
  auto destroyed = std::async(std::launch::async, [&] { engine.reset(); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(EngineTest, ValuesAreSynchronisedEveryFewSecondsWhileRunning) {
  Engine engine;
  Write(engine, zib::KeyHighLongCat, 42);
  EXPECT_TRUE(zib::test::WaitFor(
      [&] { return home.ReadSaveText().find("high_long_cat=42\r\n") != std::string::npos; }));
}

} // namespace
