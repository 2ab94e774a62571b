// The save lock between processes and between engines of one process, with real processes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "engine/save_file.h"
#include "engine/save_lock.h"
#include "platform/lock_file.h"
#include "save_helper_process.h"
#include "tests/support/temp_home.h"

// POSIX: FIFOs, and a child made by fork.
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
constexpr bool LockFileOutlivesItsHolder = false;
#else
constexpr bool LockFileOutlivesItsHolder = true;
#endif

using Clock = std::chrono::steady_clock;

class SaveLockTest : public ::testing::Test {
protected:
  void SetUp() override { std::filesystem::create_directories(home.SaveFolder()); }
  std::unique_ptr<zib::test::ChildProcess> ChildHolding() {
    auto child = StartSaveHelper({"hold", home.LockFile().string()});
    EXPECT_EQ(child->ReadLine(), "locked");
    return child;
  }
  zib::test::TempHome home;
};

TEST_F(SaveLockTest, HeldByAnotherProcessTheWaitGivesUpAfterAboutTwoSeconds) {
  auto child = ChildHolding();
  const Clock::time_point start = Clock::now();
  zib::LockHandle handle = zib::AcquireLockFile(home.LockFile());
  const auto waited = Clock::now() - start;
  EXPECT_FALSE(handle.Valid());
  EXPECT_GE(waited, std::chrono::milliseconds(1500)); // it did wait, and it came back
  zib::CloseLockFile(handle);                         // an invalid handle is ignored
  // The holder's lock is intact: its file is still there.
  EXPECT_TRUE(std::filesystem::exists(home.LockFile()));
}

TEST_F(SaveLockTest, KilledHolderFreesTheLockAtOnce) {
  auto child = ChildHolding();
  child->Kill();
  EXPECT_EQ(child->ExitCode(), zib::test::ChildProcess::KilledExitCode);
  // One single attempt gets the lock: no waiting out. A POSIX lock file stays on disk; on
  // Windows the system closed the holder's handle, which deleted the file.
  EXPECT_EQ(std::filesystem::exists(home.LockFile()), LockFileOutlivesItsHolder);
  zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
  EXPECT_TRUE(handle.Valid());
  zib::platform::ReleaseLockFile(handle);
}

TEST_F(SaveLockTest, HolderThatLetsGoWhileWeWaitHandsItOver) {
  auto child = ChildHolding();
  auto waiting = std::async(std::launch::async, [&] { return zib::AcquireLockFile(home.LockFile()); });
  child->CloseInput(); // the child lets go and ends
  EXPECT_EQ(child->ExitCode(), 0);
  zib::LockHandle handle = waiting.get();
  EXPECT_TRUE(handle.Valid());
  zib::CloseLockFile(handle);
}

TEST_F(SaveLockTest, LeftoverLockFileDoesNotBlock) {
  std::ofstream(home.LockFile()) << "left by a power cut";
  zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
  ASSERT_TRUE(handle.Valid());
  zib::platform::ReleaseLockFile(handle);
  EXPECT_FALSE(handle.Valid());
  EXPECT_FALSE(std::filesystem::exists(home.LockFile())); // closing deletes it
}

TEST_F(SaveLockTest, TwoHoldersInOneProcessExcludeEachOther) {
  zib::platform::LockFileHandle first = zib::platform::TryLockFile(home.LockFile());
  ASSERT_TRUE(first.Valid());
  zib::platform::LockFileHandle second = zib::platform::TryLockFile(home.LockFile());
  EXPECT_FALSE(second.Valid());
  // And the other process is kept out too.
  auto child = StartSaveHelper({"hold", home.LockFile().string()});
  EXPECT_EQ(child->ReadLine(), "busy");
  zib::platform::ReleaseLockFile(first);
  second = zib::platform::TryLockFile(home.LockFile());
  EXPECT_TRUE(second.Valid());
  zib::platform::ReleaseLockFile(second);
}

// FIFOs and symbolic links at the path: POSIX only. Windows has no FIFO at a file path and Wine
// makes no links; files_windows_test.cpp in tests/save covers pipes, devices and links there.
#ifndef _WIN32
TEST_F(SaveLockTest, OnlyARegularFileIsTakenForTheLockAndOthersAreLeftAlone) {
  namespace fs = std::filesystem;
  const fs::path other = home.Root() / "other.txt";
  std::ofstream(other) << "not a lock";
  struct Case {
    const char* name;
    std::function<void()> plant;
    fs::file_type type;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(home.LockFile().c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a link to another file", [&] { fs::create_symlink(other, home.LockFile()); }, fs::file_type::symlink},
      {"a folder", [&] { fs::create_directory(home.LockFile()); }, fs::file_type::directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
    EXPECT_FALSE(handle.Valid());
    zib::platform::ReleaseLockFile(handle);
    EXPECT_FALSE(zib::platform::LockFileHeldElsewhere(home.LockFile()));
    EXPECT_EQ(fs::symlink_status(home.LockFile()).type(), c.type);
    fs::remove(home.LockFile());
  }
  std::ifstream in(other);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a lock");
}

#endif

TEST_F(SaveLockTest, HeldElsewhereIsSeenWithoutTakingTheLock) {
  EXPECT_FALSE(zib::platform::LockFileHeldElsewhere(home.LockFile())); // no file
  EXPECT_FALSE(std::filesystem::exists(home.LockFile()));              // and none made
  auto child = ChildHolding();
  EXPECT_TRUE(zib::platform::LockFileHeldElsewhere(home.LockFile()));
  child->CloseInput();
  EXPECT_EQ(child->ExitCode(), 0);
  std::ofstream(home.LockFile()) << "left by a power cut";
  EXPECT_FALSE(zib::platform::LockFileHeldElsewhere(home.LockFile()));
}

TEST_F(SaveLockTest, MissingFolderIsNoLock) {
  zib::platform::LockFileHandle handle =
      zib::platform::TryLockFile(home.Root() / "missing" / "zib-save.lock");
  EXPECT_FALSE(handle.Valid());
}

// Many threads trying for the lock as fast as they can: at no time do two hold it. A release
// deletes the file before closing it, so this also catches a taker that locked a file that the
// name no longer leads to.
TEST_F(SaveLockTest, NeverHeldTwiceUnderContention) {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> taken{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&] {
        for (int attempt = 0; attempt < 3000; ++attempt) {
          zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
          if (!handle.Valid())
            continue;
          ++taken;
          if (inside.fetch_add(1) != 0)
            ++overlaps;
          std::this_thread::sleep_for(std::chrono::microseconds(20));
          inside.fetch_sub(1);
          zib::platform::ReleaseLockFile(handle);
        }
      });
  }
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(taken.load(), 0);
}

} // namespace
