// Where the save folder lies: the XDG data folder, the home folder, the user database, and the
// per-user temporary folder when no home can be found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/save_file.h"
#include "platform/data_folder.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_os.h"

namespace {

using zib::test::ScopedEnv;

// Empty when the user id has no entry or the entry names no folder. The result is a copy, since
// getpwuid returns storage that a later call may overwrite.
std::string DatabaseHome() {
  passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(SavePath, FollowsTheDataFolderOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // Taken from the same user database as the expected answer, so the last two cases hold for
  // whichever account runs the test.
  const std::string fromDatabase = DatabaseHome() + "/.local/share/Brimvale/Zib/zib-save.txt";
  const Case cases[] = {
      {"XDG_DATA_HOME", "/x/data", "/h", "/x/data/Brimvale/Zib/zib-save.txt"},
      {"trailing separator is not doubled", "/x/data/", "/h", "/x/data/Brimvale/Zib/zib-save.txt"},
      {"empty XDG_DATA_HOME: HOME", "", "/h", "/h/.local/share/Brimvale/Zib/zib-save.txt"},
      {"relative XDG_DATA_HOME: HOME", "rel/data", "/h", "/h/.local/share/Brimvale/Zib/zib-save.txt"},
      {"no XDG_DATA_HOME: HOME", std::nullopt, "/h", "/h/.local/share/Brimvale/Zib/zib-save.txt"},
      {"no HOME: the user database", std::nullopt, std::nullopt, fromDatabase},
      {"empty HOME: the user database", "", "", fromDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both objects live for one pass of the loop, so they are still in force when SavePath reads
    // the variables.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(zib::SavePath().string(), c.expected);
  }
}

class TemporaryFolderTest : public ::testing::Test {
protected:
  zib::test::TempFolder scratch; // TMPDIR
  // Must stay below scratch: members are initialised in this order, and the path is read from it
  // here.
  ScopedEnv tmpdir{"TMPDIR", scratch.path.string()};
  // For user id 1000 this is "zib-1000" inside scratch.
  std::filesystem::path Expected() const { return scratch.path / ("zib-" + std::to_string(getuid())); }
};

TEST_F(TemporaryFolderTest, IsMadeForThisUserAlone) {
  EXPECT_EQ(zib::platform::PerUserTemporaryFolder(), Expected());
  struct stat info {};
  // lstat does not follow a link, so a link to a folder would fail the S_ISDIR check below.
  ASSERT_EQ(lstat(Expected().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, getuid());
  // Asked again, the same folder.
  EXPECT_EQ(zib::platform::PerUserTemporaryFolder(), Expected());
}

// The link leads to a real folder of the same user, so a check that followed it would find nothing
// to refuse.
TEST_F(TemporaryFolderTest, PlantedLinkIsRefused) {
  std::filesystem::create_directory(scratch.path / "elsewhere");
  std::filesystem::create_directory_symlink(scratch.path / "elsewhere", Expected());
  try {
    zib::platform::PerUserTemporaryFolder();
    FAIL() << "a link was taken for the folder";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("temp_directory_path"), std::string::npos);
  }
}

TEST_F(TemporaryFolderTest, FolderOfAnotherUserIsRefused) {
  std::filesystem::create_directory(Expected());
  // Giving a folder away needs privileges, so an ordinary account skips here.
  if (chown(Expected().c_str(), getuid() + 1, getgid()) != 0)
    GTEST_SKIP() << "cannot give a folder to another user here (needs root)";
  EXPECT_THROW(zib::platform::PerUserTemporaryFolder(), std::filesystem::filesystem_error);
}

} // namespace
