// The single-instance lock: one holder per program name and display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/app/single_instance.h"
#include "tests/support/temp_home.h"

namespace {

using iplug::SingleInstanceGuard;

// Colons and slashes become underscores while dots stay. Without a slash, even "../../etc" remains
// one file name inside the lock folder.
TEST(SingleInstanceLockName, DisplayNamesBecomeSafeFileNames) {
  EXPECT_EQ(iplug::SingleInstanceLockName("Zib", ":0"), "Zib-_0.lock");
  EXPECT_EQ(iplug::SingleInstanceLockName("Zib", ":12.0"), "Zib-_12.0.lock");
  EXPECT_EQ(iplug::SingleInstanceLockName("Zib", "host/unix:3"), "Zib-host_unix_3.lock");
  EXPECT_EQ(iplug::SingleInstanceLockName("Zib", "../../etc"), "Zib-.._.._etc.lock");
  EXPECT_EQ(iplug::SingleInstanceLockName("Zib", ""), "Zib-.lock");
}

// Gives each test its own runtime folder and a fixed display, so that the expected lock is
// Zib-_91.lock and a running program's lock is not touched.
class SingleInstance : public ::testing::Test {
protected:
  void SetUp() override {
    for (auto& [name, value] : saved) {
      const char* v = getenv(name);
      // Copied into a string, because the pointer from getenv may no longer hold the old value
      // after the setenv calls below.
      value = v ? std::optional<std::string>(v) : std::nullopt;
    }
    setenv("XDG_RUNTIME_DIR", home.Root().c_str(), 1);
    setenv("DISPLAY", ":91", 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  zib::test::TempHome home;
  // TMPDIR is saved too, although SetUp leaves it alone, because one of the tests changes it.
  std::pair<const char*, std::optional<std::string>> saved[3] = {
      {"XDG_RUNTIME_DIR", {}}, {"DISPLAY", {}}, {"TMPDIR", {}}};
};

TEST_F(SingleInstance, TheSecondGuardFindsTheFirstUntilItEnds) {
  // Held by pointer so that the test can end this guard midway with reset.
  auto first = std::make_unique<SingleInstanceGuard>("Zib");
  EXPECT_TRUE(first->IsFirst());
  EXPECT_TRUE(std::filesystem::exists(home.Root() / "Zib-_91.lock"));
  {
    // Both guards live in one process, so the lock must conflict there too; classic POSIX record
    // locks, which belong to the process, would let both through. The block ends this guard before
    // the file is checked again.
    const SingleInstanceGuard second("Zib");
    EXPECT_FALSE(second.IsFirst());
  }
  EXPECT_TRUE(std::filesystem::exists(home.Root() / "Zib-_91.lock")) << "a refused guard removed the lock";
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(home.Root() / "Zib-_91.lock"));
  const SingleInstanceGuard third("Zib");
  EXPECT_TRUE(third.IsFirst());
}

TEST_F(SingleInstance, OtherDisplaysAndOtherProgramsAreNotInTheWay) {
  const SingleInstanceGuard first("Zib");
  // The first guard already holds Zib-_91.lock; the next one reads the new display and uses
  // Zib-_92.lock.
  setenv("DISPLAY", ":92", 1);
  const SingleInstanceGuard otherDisplay("Zib");
  EXPECT_TRUE(otherDisplay.IsFirst());
  // Still on :92, so this differs from the guard before it in the program name alone.
  const SingleInstanceGuard otherProgram("Other");
  EXPECT_TRUE(otherProgram.IsFirst());
}

TEST_F(SingleInstance, ALeftoverLockFileOfAnEndedProcessDoesNotCount) {
  std::filesystem::create_directories(home.Root());
  { std::ofstream(home.Root() / "Zib-_91.lock") << "stale"; }
  // The file exists but nobody holds a lock on it, so the mere presence of a file must not count
  // as a running program.
  const SingleInstanceGuard guard("Zib");
  EXPECT_TRUE(guard.IsFirst());
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheLockGoesToThePerUserTemporaryFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", home.Root().c_str(), 1);
  const SingleInstanceGuard first("Zib");
  EXPECT_TRUE(first.IsFirst());
  // The test does not create this subfolder, so the guard has to. The user id in its name keeps
  // users of a shared temporary folder apart.
  EXPECT_TRUE(std::filesystem::exists(home.Root() / ("zib-" + std::to_string(getuid())) / "Zib-_91.lock"));
  const SingleInstanceGuard second("Zib");
  EXPECT_FALSE(second.IsFirst());
}

TEST_F(SingleInstance, WithNoFolderForTheLockTheProgramRunsUnguarded) {
  { std::ofstream(home.Root() / "file") << "x"; }
  // A path below a regular file can never become a folder, not even for root. Both guards must
  // then report first: had the lock moved to another folder, the second would be refused.
  setenv("XDG_RUNTIME_DIR", (home.Root() / "file" / "sub").c_str(), 1);
  const SingleInstanceGuard first("Zib");
  const SingleInstanceGuard second("Zib");
  EXPECT_TRUE(first.IsFirst());
  EXPECT_TRUE(second.IsFirst());
}

TEST_F(SingleInstance, AFifoAtTheLockIsNoLockAndIsLeftAlone) {
  const std::filesystem::path lock = home.Root() / "Zib-_91.lock";
  ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
  {
    // The guard must neither hang on opening the FIFO nor delete it when it ends, so the block
    // closes before the last check.
    const SingleInstanceGuard first("Zib");
    EXPECT_TRUE(first.IsFirst()); // no lock to be had: the program runs unguarded
  }
  EXPECT_TRUE(std::filesystem::is_fifo(lock)) << "what is not ours is not removed";
}

} // namespace
