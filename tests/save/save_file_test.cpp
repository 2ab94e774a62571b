// The save file's text, its reader's rules and its writer, on real files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/save_file.h"
#include "tests/support/temp_home.h"

// POSIX: FIFOs, and a child made by fork.
#ifndef _WIN32
#include "tests/support/finishes_in_child.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace zib;

PersistentValues StartedPet() {
  PersistentValues values{};
  values[KeyFirstBoot] = FirstBootMarker;
  values[KeyMillenia] = 20;
  values[KeyXp] = 120;
  values[KeyLevel] = 7;
  values[KeyBrightness] = 1;
  values[KeySensitivity] = 1;
  values[KeyHighLongCat] = 4294967295u;
  return values;
}

TEST(SaveText, IsTheHeaderAndOneCrLfLinePerKeyInOrder) {
  const std::string text = ComposeSaveText(StartedPet());
  const std::string expected =
      "# Zib virtual pet - Brimvale\r\n"
      "first_boot=39321\r\nmillenia=20\r\ntime_format=0\r\nxp=120\r\nlevel=7\r\n"
      "brightness=1\r\nsensitivity=1\r\nhardcore=0\r\nhardcore_countdown_total=0\r\n"
      "xp_from=0\r\nprogress_epoch=0\r\nskin=0\r\nunlocks=0\r\nstat_total_seconds=0\r\n"
      "stat_today_seconds=0\r\nstat_day=0\r\nstat_longest_session=0\r\nstat_streak=0\r\n"
      "stat_streak_day=0\r\nstat_best_streak=0\r\nhigh_neko_invader=0\r\nhigh_fishy_blox=0\r\n"
      "high_long_cat=4294967295\r\n";
  EXPECT_EQ(text, expected);
}

struct ParseCase {
  const char* name;
  std::string text;
  int key;
  uint32_t expected;
};

const std::vector<ParseCase> ParseCases = {
    {"plain value", "level=12\n", KeyLevel, 12},
    {"a later malformed line keeps the earlier value", "level=12\nlevel=abc\n", KeyLevel, 12},
    {"CR LF", "level=7\r\n", KeyLevel, 7},
    {"stray CR before the value's line feed", "xp=3\r\r\nlevel=7\r\n", KeyLevel, 7},
    {"last line without a line break", "skin=1\nlevel=9", KeyLevel, 9},
    {"digits end at the first other character", "level=12abc\n", KeyLevel, 12},
    {"leading blank is skipped", "level= 5\n", KeyLevel, 5},
    {"leading tab and sign", "level=\t+8\n", KeyLevel, 8},
    {"empty value is skipped", "level=4\nlevel=\n", KeyLevel, 4},
    {"no digits is skipped", "level=abc\n", KeyLevel, 0},
    {"a sign alone is skipped", "level=-\n", KeyLevel, 0},
    {"largest value", "level=4294967295\n", KeyLevel, 4294967295u},
    {"one past the largest is skipped", "level=3\nlevel=4294967296\n", KeyLevel, 3},
    {"many digits are skipped", "level=" + std::string(5000, '9') + "\n", KeyLevel, 0},
    {"leading zeros are read", "level=0000000000000000000012\n", KeyLevel, 12},
    {"minus one wraps", "level=-1\n", KeyLevel, 4294967295u},
    {"minus wraps modulo 2^32", "level=-4294967295\n", KeyLevel, 1},
    {"blank before the key", " level=5\n", KeyLevel, 0},
    {"key in capitals", "LEVEL=5\n", KeyLevel, 0},
    {"blank between key and =", "level =5\n", KeyLevel, 0},
    {"comment", "#level=5\n", KeyLevel, 0},
    {"the key ends at the first =", "level=5=6\n", KeyLevel, 5},
    {"the last valid line wins", "skin=1\nskin=2\n", KeySkin, 2},
    {"unknown keys are ignored", "levels=9\nlevel=4\nbogus\n=3\n", KeyLevel, 4},
    {"a key that is a prefix of another", "stat_day=3\nstat_day_x=4\n", KeyStatDay, 3},
    {"bare line feeds and empty lines", "\n\nlevel=6\n\n", KeyLevel, 6},
    {"a NUL inside the key", std::string("lev\0el=5\nlevel=2\n", 17), KeyLevel, 2},
    {"a NUL ends the digits",
     std::string("level=2\0"
                 "5\n",
                 10),
     KeyLevel, 2},
};

TEST(SaveText, ReaderRules) {
  for (const ParseCase& c : ParseCases) {
    SCOPED_TRACE(c.name);
    PersistentValues values;
    values.fill(77);
    ParseSaveText(c.text, values);
    EXPECT_EQ(values[c.key], c.expected);
    for (int k = 0; k < SaveKeyCount; ++k)
      if (k != c.key && c.text.find(SaveKeyNames[k]) == std::string::npos) {
        EXPECT_EQ(values[k], 0u) << "key " << k << " not in the text";
      }
  }
}

class SaveFileTest : public ::testing::Test {
protected:
  zib::test::TempHome home;
};

TEST_F(SaveFileTest, WrittenFileReadsBackAndDropsForeignLines) {
  home.WriteSaveText("# Zib virtual pet - Brimvale\nbogus=1\nlevel=3\n# a note\n");
  PersistentValues loaded;
  ASSERT_TRUE(LoadSave(home.SaveFile(), loaded));
  EXPECT_EQ(loaded[KeyLevel], 3u);

  const PersistentValues pet = StartedPet();
  ASSERT_TRUE(WriteSave(home.SaveFile(), pet));
  EXPECT_EQ(home.ReadSaveText(), ComposeSaveText(pet));
  ASSERT_TRUE(LoadSave(home.SaveFile(), loaded));
  EXPECT_EQ(loaded, pet);
}

TEST_F(SaveFileTest, MissingFileIsNotReadAndHeaderOnlyIsEmpty) {
  PersistentValues values;
  values.fill(5);
  EXPECT_FALSE(LoadSave(home.SaveFile(), values));
  EXPECT_EQ(values, PersistentValues{});
  home.WriteSaveText("# Zib virtual pet - Brimvale\r\n");
  values.fill(5);
  EXPECT_TRUE(LoadSave(home.SaveFile(), values));
  EXPECT_EQ(values, PersistentValues{});
}

TEST_F(SaveFileTest, WriteMakesTheFolder) {
  ASSERT_FALSE(std::filesystem::exists(home.SaveFolder()));
  EXPECT_TRUE(WriteSave(home.SaveFile(), StartedPet()));
  EXPECT_EQ(home.ReadSaveText(), ComposeSaveText(StartedPet()));
}

TEST_F(SaveFileTest, BadFilesLoadWhatTheyCan) {
  const std::string good = ComposeSaveText(StartedPet());
  std::mt19937 random(12345);
  std::string binary(64 * 1024, '\0');
  for (char& c : binary)
    c = static_cast<char>(random());
  // A valid line that starts exactly at the read limit lies past what is read, and one that
  // straddles it is cut: neither may store a wrong, shortened value.
  // Built by appending, since GCC 12 at -O3 takes "#" + std::string for an overlapping copy.
  std::string padding(1, '#');
  padding.append(SaveFileReadLimit - 9, 'p');
  padding += '\n';                                       // ends 7 bytes short
  std::string straddling = padding + "level=12\nxp=5\n"; // "level=1" before the limit
  struct Case {
    const char* name;
    std::string text;
    int key;
    uint32_t expected;
  };
  const Case cases[] = {
      {"truncated mid-line", good.substr(0, good.find("level=7") + 6), KeyXp, 120},
      {"truncated value is not stored", good.substr(0, good.find("level=7") + 6), KeyLevel, 0},
      {"binary", binary, KeyLevel, 0},
      {"binary around a valid line", binary + "\nlevel=7\n" + binary, KeyLevel, 7},
      {"huge line without line feed", std::string(3 * SaveFileReadLimit, 'a'), KeyLevel, 0},
      {"valid lines after the limit are not read", std::string(2 * SaveFileReadLimit, '\n') + "level=4\n",
       KeyLevel, 0},
      {"a line cut by the limit", straddling, KeyLevel, 0},
      {"lines before the limit are read", "level=3\n" + std::string(2 * SaveFileReadLimit, '#'), KeyLevel, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteSaveText(c.text);
    PersistentValues values;
    EXPECT_TRUE(LoadSave(home.SaveFile(), values));
    EXPECT_EQ(values[c.key], c.expected);
  }
}

TEST_F(SaveFileTest, PipeOrFolderAtThePathIsNotReadAndDoesNotHang) {
  std::filesystem::create_directories(home.SaveFolder());
  PersistentValues values;
#ifndef _WIN32 // Windows has no FIFO at a file path
  ASSERT_EQ(mkfifo(home.SaveFile().c_str(), 0600), 0);
  EXPECT_FALSE(LoadSave(home.SaveFile(), values));
  std::filesystem::remove(home.SaveFile());
#endif
  std::filesystem::create_directory(home.SaveFile());
  EXPECT_FALSE(LoadSave(home.SaveFile(), values));
}

TEST_F(SaveFileTest, FailedWriteKeepsTheOldFileWhole) {
  const PersistentValues old = StartedPet();
  ASSERT_TRUE(WriteSave(home.SaveFile(), old));
  const std::string before = home.ReadSaveText();
  PersistentValues newer = old;
  newer[KeyLevel] = 8;

  // The temporary file cannot be opened (a folder stands in its place, which stops even root).
  std::filesystem::create_directories(TemporaryPathFor(home.SaveFile()) / "blocker");
  EXPECT_FALSE(WriteSave(home.SaveFile(), newer));
  EXPECT_EQ(home.ReadSaveText(), before);

  // The next write, once the way is clear, goes through.
  std::filesystem::remove_all(TemporaryPathFor(home.SaveFile()));
  EXPECT_TRUE(WriteSave(home.SaveFile(), newer));
  PersistentValues loaded;
  ASSERT_TRUE(LoadSave(home.SaveFile(), loaded));
  EXPECT_EQ(loaded[KeyLevel], 8u);
}

// FIFOs and symbolic links at the path: POSIX only. Windows has no FIFO at a file path and Wine
// makes no links; files_windows_test.cpp in tests/save covers pipes, devices and links there.
#ifndef _WIN32
TEST_F(SaveFileTest, WhateverLiesAtTheTemporaryPathGivesWayToAFreshFile) {
  namespace fs = std::filesystem;
  fs::create_directories(home.SaveFolder());
  const fs::path temporary = TemporaryPathFor(home.SaveFile());
  const fs::path outside = home.Root() / "outside.txt";
  const fs::path nowhere = home.Root() / "nowhere.txt";
  std::ofstream(outside) << "someone else's file";
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a FIFO nobody reads", [&] { ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0); }},
      {"a link to another file", [&] { fs::create_symlink(outside, temporary); }},
      {"a dangling link", [&] { fs::create_symlink(nowhere, temporary); }},
      {"a longer file left by an interrupted write",
       [&] { std::ofstream(temporary) << std::string(5000, 'x'); }},
  };
  uint32_t level = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    PersistentValues pet = StartedPet();
    pet[KeyLevel] = ++level;
    // An open that waits on the FIFO never comes back: the child holds the test until its
    // time-out.
    EXPECT_TRUE(zib::test::FinishesInAChild([&] { return WriteSave(home.SaveFile(), pet); }));
    EXPECT_EQ(home.ReadSaveText(), ComposeSaveText(pet));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's file");
    EXPECT_FALSE(fs::exists(nowhere));
  }
}

TEST_F(SaveFileTest, ThroughASymbolicLinkTheFileItLeadsToIsReplacedAndTheLinkStays) {
  namespace fs = std::filesystem;
  const fs::path synced = home.DataHome() / "synced";
  struct Link {
    fs::path at;
    fs::path to; // as the link holds it: absolute, or relative to the link's folder
  };
  struct Case {
    const char* name;
    std::vector<Link> links; // the first one at the save path
    fs::path file;           // where the progress is expected (or, failing, not to appear)
    bool existed;            // whether that file holds an older save before the write
    bool written;
  };
  const fs::path save = home.SaveFile();
  const Case cases[] = {
      {"absolute target", {{save, synced / "zib-save.txt"}}, synced / "zib-save.txt", true, true},
      {"relative target", {{save, "../../synced/zib-save.txt"}}, synced / "zib-save.txt", true, true},
      {"a chain of links, the second relative",
       {{save, synced / "hop"}, {synced / "hop", "pet.txt"}},
       synced / "pet.txt",
       true,
       true},
      {"a dangling link into a folder that exists: the target is made",
       {{save, synced / "new.txt"}},
       synced / "new.txt",
       false,
       true},
      {"a dangling link into a missing folder: nothing is made",
       {{save, home.Root() / "unmounted" / "zib-save.txt"}},
       home.Root() / "unmounted" / "zib-save.txt",
       false,
       false},
      {"a loop", {{save, synced / "a"}, {synced / "a", save}}, synced / "a", false, false},
  };
  uint32_t level = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.Root());
    fs::create_directories(home.SaveFolder());
    fs::create_directories(synced);
    const PersistentValues older = StartedPet();
    if (c.existed) {
      std::ofstream(c.file, std::ios::binary) << ComposeSaveText(older);
    }
    for (const Link& link : c.links)
      fs::create_symlink(link.to, link.at);
    PersistentValues pet = StartedPet();
    pet[KeyLevel] = ++level;

    EXPECT_EQ(WriteSave(save, pet), c.written);
    for (const Link& link : c.links) {
      EXPECT_TRUE(fs::is_symlink(link.at)) << link.at;
      EXPECT_EQ(fs::read_symlink(link.at), link.to) << link.at;
    }
    if (c.written) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file)));
      std::ifstream in(c.file, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ComposeSaveText(pet));
      PersistentValues loaded;
      ASSERT_TRUE(LoadSave(save, loaded)); // read through the link
      EXPECT_EQ(loaded, pet);
    } else if (c.links.size() == 1) {
      EXPECT_FALSE(fs::exists(c.file.parent_path())) << "no folder is made at a missing target";
    }
    // No temporary file stays behind, beside the link or beside the target.
    for (const fs::path& folder : {home.SaveFolder(), synced})
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

#endif

TEST_F(SaveFileTest, FolderThatCannotBeMadeFailsTheWrite) {
  std::filesystem::create_directories(home.DataHome());
  std::ofstream(home.DataHome() / "Brimvale") << "a file where the folder belongs";
  EXPECT_FALSE(WriteSave(home.SaveFile(), StartedPet()));
}

// POSIX: a file open for reading can be renamed over. On Windows an open file cannot be
// replaced at all (files_windows_test.cpp shows the write failing whole instead).
#ifndef _WIN32
TEST_F(SaveFileTest, ReplacedFileIsANewFile) {
  // Readers that opened the old file keep reading the old content: the write renames a new
  // file into place instead of rewriting the old one.
  ASSERT_TRUE(WriteSave(home.SaveFile(), StartedPet()));
  std::ifstream reader(home.SaveFile(), std::ios::binary);
  PersistentValues newer = StartedPet();
  newer[KeyLevel] = 30;
  ASSERT_TRUE(WriteSave(home.SaveFile(), newer));
  std::string oldText{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
  EXPECT_EQ(oldText, ComposeSaveText(StartedPet()));
  EXPECT_EQ(home.ReadSaveText(), ComposeSaveText(newer));
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(home.SaveFile())));
}

#endif

TEST(SavePaths, LockAndTemporaryFilesLieBesideTheSaveFile) {
  const std::filesystem::path save = "/data/Brimvale/Zib/zib-save.txt";
  EXPECT_EQ(LockPathFor(save), "/data/Brimvale/Zib/zib-save.lock");
  EXPECT_EQ(TemporaryPathFor(save), "/data/Brimvale/Zib/zib-save.txt.tmp");
}

} // namespace
