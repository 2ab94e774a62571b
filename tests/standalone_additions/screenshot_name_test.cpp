// The Save Screenshot file name and the temporary folder it goes into.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "framework/app/screenshot_name.h"

namespace {

// std::tm counts years from 1900 and months from 0: At(2026, 11, 24, ...) stores 126 and 10.
// Fields not set here, such as the weekday, stay 0.
std::tm At(int year, int month, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

TEST(ScreenshotFileName, FolderProductAndLocalTime) {
  EXPECT_EQ(iplug::ScreenshotFileName("/tmp/", "Zib", At(2026, 11, 24, 15, 30, 0)),
            "/tmp/Zib_screenshot_20261124_153000.png");
  // One-digit values show the zero padding: 3:04:05 becomes 030405. The folder brings its own
  // trailing slash.
  EXPECT_EQ(iplug::ScreenshotFileName("/home/u/t/", "Zib", At(2027, 1, 2, 3, 4, 5)),
            "/home/u/t/Zib_screenshot_20270102_030405.png");
}

TEST(ScreenshotFileName, ANameThatWouldBeCutIsNoName) {
  // 602 characters before the name even starts. The result must be empty, since a shortened path
  // would name some other file.
  const std::string longFolder = "/" + std::string(600, 'a') + "/";
  EXPECT_EQ(iplug::ScreenshotFileName(longFolder, "Zib", At(2026, 1, 1, 0, 0, 0)), "");
}

// TMPDIR belongs to the whole process, so the fixture puts it back after each test; otherwise
// later tests would see the last value set here.
class TemporaryFolder : public ::testing::Test {
protected:
  void SetUp() override {
    const char* old = getenv("TMPDIR");
    hadOld = old != nullptr;
    if (old)
      saved = old;
  }
  void TearDown() override {
    if (hadOld)
      setenv("TMPDIR", saved.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Tells an unset variable from an empty one, which saved alone cannot do; TearDown restores each
  // as it was.
  bool hadOld = false;
  std::string saved;
};

TEST_F(TemporaryFolder, FromTmpdirWithATrailingSlashElseTmp) {
  // Unset, empty and relative values all fall back to /tmp/, and a slash is added only where it is
  // absent.
  const struct {
    const char* tmpdir; // null: unset
    std::string expected;
  } cases[] = {
      {nullptr, "/tmp/"},        {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"/var/tmp/", "/var/tmp/"},
      {"relative/dir", "/tmp/"},
  };
  for (const auto& c : cases) {
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir, 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(iplug::ScreenshotTemporaryFolder(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST_F(TemporaryFolder, AtMost260CharactersWithTheSlash) {
  const std::string fits = "/" + std::string(258, 'x'); // 259, and the slash makes 260
  setenv("TMPDIR", fits.c_str(), 1);
  EXPECT_EQ(iplug::ScreenshotTemporaryFolder(), fits + "/");
  // One character more makes 260, or 261 with the slash. The whole value is then given up for
  // /tmp/, not cut to fit.
  const std::string tooLong = fits + "y";
  setenv("TMPDIR", tooLong.c_str(), 1);
  EXPECT_EQ(iplug::ScreenshotTemporaryFolder(), "/tmp/");
}

} // namespace
