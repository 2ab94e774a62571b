// The command-line rules of zib-app as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/command_line.h"

namespace {

// One row: the arguments as a user would type them, and the two results the parser must give for
// them.
struct Case {
  const char* what;
  std::vector<std::string> args; // after the program's own name
  // True when --no-io was given as an option of its own, or when the path that remains at the end
  // is not empty.
  bool noIO;
  // Empty means that no screenshot run is asked for.
  std::string path;
};

// A row often needs both results to prove its rule. With {"--screenshot", "--no-io"} the path
// "--no-io" already turns I/O off, so only the path column shows that the second argument was
// taken as a value and not as an option.
const Case Cases[] = {
    {"nothing", {}, false, ""},
    {"a screenshot path turns I/O off", {"--screenshot", "shot.png"}, true, "shot.png"},
    {"--no-io alone", {"--no-io"}, true, ""},
    {"an empty path is no screenshot run and leaves I/O on", {"--screenshot", ""}, false, ""},
    {"an empty path with --no-io", {"--screenshot", "", "--no-io"}, true, ""},
    {"the next argument is the path even when it is an option", {"--screenshot", "--no-io"}, true, "--no-io"},
    {"--screenshot as the last argument is ignored", {"--no-io", "--screenshot"}, true, ""},
    {"--screenshot alone is ignored", {"--screenshot"}, false, ""},
    {"a later path replaces an earlier one",
     {"--screenshot", "a.png", "--screenshot", "b.png"},
     true,
     "b.png"},
    {"a later empty path replaces an earlier one", {"--screenshot", "a.png", "--screenshot", ""}, false, ""},
    {"a trailing --screenshot keeps the earlier path",
     {"--screenshot", "a.png", "--screenshot"},
     true,
     "a.png"},
    {"scanning goes on after the path", {"--screenshot", "a.png", "--no-io", "x"}, true, "a.png"},
    {"matching is exact, case included",
     {"--Screenshot", "a.png", "--NO-IO", "--no-io=1", "-no-io"},
     false,
     ""},
    {"prefixes and extensions do not match", {"--screenshots", "a.png", "--no-iox", "--no"}, false, ""},
    {"other arguments are ignored",
     {"file.txt", "-x", "--screenshot", "path with spaces.png"},
     true,
     "path with spaces.png"},
    {"UTF-8 paths pass unchanged",
     {"--screenshot", "/tmp/k\xc3\xa4tzchen.png"},
     true,
     "/tmp/k\xc3\xa4tzchen.png"},
};

TEST(AppCommandLine, FollowsTheRulesOfEveryCase) {
  for (const Case& c : Cases) {
    std::vector<const char*> argv{"zib-app"};
    // By reference, because argv borrows each string's buffer: a copy made per turn would be gone
    // before the parser reads it.
    for (const std::string& a : c.args)
      argv.push_back(a.c_str());
    // Unlike the argv of main, this array has no null pointer at its end, so the count is the only
    // bound.
    const iplug::AppCommandLine parsed =
        iplug::ParseAppCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.noIO, c.noIO) << c.what;
    EXPECT_EQ(parsed.screenshotPath, c.path) << c.what;
  }
}

TEST(AppCommandLine, TheProgramsOwnNameIsNeverAnOption) {
  // The count is 1, so a scan that began at index 0 instead of 1 would take this name for the
  // option.
  const char* argv[] = {"--no-io"};
  EXPECT_FALSE(iplug::ParseAppCommandLine(1, argv).noIO);
}

} // namespace
