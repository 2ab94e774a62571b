// The update cache file with real files in a temporary folder.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/update_cache.h"
#include "update_test_support.h"

// POSIX: FIFOs, and a child made by fork.
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/finishes_in_child.h"
#endif

namespace zib {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

// Checks the four fields with EXPECT_EQ, so one mismatch doesn't hide the others. The expected
// texts are C strings and end at their first NUL, so a value containing one needs its own
// comparison.
void ExpectCache(const UpdateCache& cache, int32_t check, int32_t attempt, const char* version,
                 const char* url) {
  EXPECT_EQ(cache.lastCheck, check);
  EXPECT_EQ(cache.lastAttempt, attempt);
  EXPECT_EQ(cache.version, version);
  EXPECT_EQ(cache.url, url);
}

TEST(UpdateCache, WritesFourCrLfLinesAndReadsThemBack) {
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  WriteUpdateCache(path, {-5, 1798000000, "1.2.0", "https://brimvale.example/zib?a=b"});
  EXPECT_EQ(ReadWholeFile(path), "last_check=-5\r\nlast_attempt=1798000000\r\nversion=1.2.0\r\n"
                                 "url=https://brimvale.example/zib?a=b\r\n");
  ExpectCache(ReadUpdateCache(path), -5, 1798000000, "1.2.0", "https://brimvale.example/zib?a=b");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "update.txt.tmp"));
}

TEST(UpdateCache, MissingFileGivesDefaults) {
  test::TempFolder folder;
  ExpectCache(ReadUpdateCache(folder.path / "update.txt"), 0, 0, "", "");
  ExpectCache(ReadUpdateCache(folder.path), 0, 0, "", ""); // a folder, not a file
}

TEST(UpdateCache, ReadingRules) {
  // File content and the fields it must give. The text is a std::string because one case holds a
  // NUL.
  struct Case {
    std::string text;
    int32_t check, attempt;
    const char* version;
    const char* url;
  };
  // Numbers skip leading blanks, take a sign and stop at the first non-digit: "  +12abc" gives 12,
  // and "-0x10" gives 0 because parsing ends at the x. Values beyond 32 bits clamp to the nearest
  // limit. The last case passes its length, 20 bytes, since a plain literal would end at the NUL
  // after "version=1".
  const Case cases[] = {
      {"last_check=1\nlast_attempt=2\nversion=3\nurl=4", 1, 2, "3", "4"}, // LF, no last line end
      {"last_check=1\r\nlast_attempt=2\r\nversion=3\r\nurl=4\r\n", 1, 2, "3", "4"},
      {"version=1.2=3\r\n", 0, 0, "1.2=3", ""}, // value after the first "="
      {"version =1.2\r\nVersion=1.3\r\nVERSION=1.4\r\n", 0, 0, "", ""},
      {" version=1.2\r\nversion= 1.3 \r\n", 0, 0, " 1.3 ", ""}, // nothing trimmed
      {"version=1\r\nversion=2\r\n", 0, 0, "2", ""},            // the later line wins
      {"\r\n\r\ngarbage\r\n=\r\nurl=\r\n", 0, 0, "", ""},
      {"last_check=  +12abc\r\nlast_attempt=-0x10\r\n", 12, 0, "", ""},
      {"last_check=99999999999\r\nlast_attempt=-99999999999\r\n", INT32_MAX, INT32_MIN, "", ""},
      {"last_check=\r\nlast_attempt=x\r\n", 0, 0, "", ""},
      {"version=1.2\rurl=x\r\n", 0, 0, "1.2\rurl=x", ""}, // a lone CR is not a line end
      {"version=1.2\r", 0, 0, "1.2\r", ""},               // nor a CR without LF at the end
      {std::string("version=1\0.2\nurl=\xE7\x8C\xAB", 20), 0, 0, "", "\xE7\x8C\xAB"},
  };
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteWholeFile(path, c.text);
    const UpdateCache cache = ReadUpdateCache(path);
    // The table's version column can't express this value, so the four bytes 1, NUL, "." and 2 are
    // compared here.
    if (c.text.find('\0') != std::string::npos) {
      EXPECT_EQ(cache.version, std::string("1\0.2", 4));
      EXPECT_EQ(cache.url, c.url);
      continue;
    }
    ExpectCache(cache, c.check, c.attempt, c.version, c.url);
  }
}

TEST(UpdateCache, LineFeedInAValueIsWrittenUnchangedAndReadsAsALineOfItsOwn) {
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  // On reading, the line feed splits version in two. The second half is a later last_check line,
  // so 77 replaces 1, while "bogus" has no "=" and is ignored.
  WriteUpdateCache(path, {1, 2, "1.2.0\nlast_check=77", "https://x/\nbogus"});
  EXPECT_EQ(ReadWholeFile(path), "last_check=1\r\nlast_attempt=2\r\nversion=1.2.0\nlast_check=77\r\n"
                                 "url=https://x/\nbogus\r\n");
  ExpectCache(ReadUpdateCache(path), 77, 2, "1.2.0", "https://x/");
}

TEST(UpdateCache, CreatesMissingFoldersAndReplacesALeftoverSibling) {
  test::TempFolder folder;
  const auto path = folder.path / "a" / "b" / "update.txt";
  WriteUpdateCache(path, {1, 1, "1", ""});
  ExpectCache(ReadUpdateCache(path), 1, 1, "1", "");
  // The leftover is far longer than the new text: without truncation or replacement its tail, with
  // version=9, would end up in the cache.
  WriteWholeFile(path.string() + ".tmp", std::string(5000, 'x') + "\nversion=9\n");
  WriteUpdateCache(path, {2, 2, "2", "u"});
  EXPECT_EQ(ReadWholeFile(path), "last_check=2\r\nlast_attempt=2\r\nversion=2\r\nurl=u\r\n");
}

TEST(UpdateCache, FailedWriteLeavesThePreviousFile) {
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  WriteUpdateCache(path, {1, 1, "1.1.0", "https://x/"});
  const std::string before = ReadWholeFile(path);
  // The sibling cannot be opened for writing: a folder stands in its place.
  std::filesystem::create_directory(path.string() + ".tmp");
  // The write returns nothing, so the unchanged bytes are the evidence. New values in each field
  // that was set make even a partial overwrite visible.
  WriteUpdateCache(path, {2, 2, "2.0.0", ""});
  EXPECT_EQ(ReadWholeFile(path), before);
}

// A FIFO at a file path: POSIX only (Windows has none; tests/save/files_windows_test.cpp covers
// pipes and devices there).
#ifndef _WIN32
TEST(UpdateCache, PipeAtThePathIsNotRead) {
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  // Must stop the test on failure: with no FIFO there, a missing file would give the same defaults
  // and the check would prove nothing.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  ExpectCache(ReadUpdateCache(path), 0, 0, "", ""); // returns instead of waiting for a writer
}

TEST(UpdateCache, WhateverLiesAtTheSiblingGivesWayToAFreshFile) {
  test::TempFolder folder;
  const auto path = folder.path / "update.txt";
  // Has to match the temporary name WriteUpdateCache uses, or the planted objects would never be
  // in its way.
  const std::filesystem::path sibling = path.string() + ".tmp";
  const auto outside = folder.path / "outside.txt";
  WriteWholeFile(outside, "someone else's file");
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a FIFO nobody reads", [&] { ASSERT_EQ(mkfifo(sibling.c_str(), 0600), 0); }},
      {"a link to another file", [&] { std::filesystem::create_symlink(outside, sibling); }},
  };
  // Differs per round, 1 then 2, so the second round can't pass on the file left by the first.
  int32_t check = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    ++check;
    // An open that waits on the FIFO never comes back: the child holds the test until its
    // time-out.
    EXPECT_TRUE(test::FinishesInAChild([&] {
      // Runs in a forked child, whose memory is separate; the parent sees the result through the
      // file alone.
      WriteUpdateCache(path, {check, check, "1.2.0", "https://x/"});
      return true;
    }));
    ExpectCache(ReadUpdateCache(path), check, check, "1.2.0", "https://x/");
    // symlink_status looks at the link itself instead of following it to its target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sibling)));
    EXPECT_EQ(ReadWholeFile(outside), "someone else's file");
  }
}

#endif

TEST(UpdateCache, FolderThatCannotBeCreatedIsSilent) {
  test::TempFolder folder;
  WriteWholeFile(folder.path / "file", "not a folder");
  // The parent is a regular file, so creating the folder must fail. An exception escaping the
  // write would fail the test.
  const auto path = folder.path / "file" / "update.txt";
  WriteUpdateCache(path, {1, 1, "1", ""});
  ExpectCache(ReadUpdateCache(path), 0, 0, "", "");
  EXPECT_EQ(ReadWholeFile(folder.path / "file"), "not a folder");
}

} // namespace
} // namespace zib
