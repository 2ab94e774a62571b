// The openers on POSIX systems, with stand-ins for setsid and xdg-open on PATH that record
// their arguments.
#include <gtest/gtest.h>

#include "engine/release_page.h"
#include "platform/open_with_desktop.h"
#include "update_test_support.h"

namespace zib {
namespace {

using test::NoChildLeft;
using test::StandInPrograms;

std::string Root() { return std::string(ReleaseUrlPrefixes[0]); }

// setsid as a stand-in records synchronously: it is the direct child the opener reaps.
TEST(OpenHttpsUrl, StartsXdgOpenDetachedWithTheAddressAsOneArgument) {
  StandInPrograms programs;
  programs.Add("setsid");
  const std::string address = Root() + "zib/1.2.0?a=1&b=$(reboot);`x` \xE7\x8C\xAB";
  OpenHttpsUrl(address);
  ASSERT_TRUE(programs.Ran("setsid"));
  EXPECT_EQ(programs.Arguments("setsid"), (std::vector<std::string>{"--fork", "--", "xdg-open", address}));
  EXPECT_TRUE(NoChildLeft());
}

TEST(OpenHttpsUrl, DropsEverythingButHttps) {
  StandInPrograms programs;
  programs.Add("setsid");
  programs.Add("xdg-open");
  for (const char* address :
       {"http://brimvale.example/", "HTTPS://brimvale.example/", "https:/", "https:", "",
        "file:///etc/passwd", " https://brimvale.example/", "-https://brimvale.example/"})
    OpenHttpsUrl(address);
  EXPECT_FALSE(programs.Ran("setsid"));
  EXPECT_FALSE(programs.Ran("xdg-open"));
  EXPECT_TRUE(NoChildLeft());
}

// With the real setsid the stand-in xdg-open runs detached; its record arrives afterwards.
TEST(OpenHttpsUrl, NonAsciiAddressReachesXdgOpenByteForByte) {
  if (!std::filesystem::exists("/usr/bin/setsid") && !std::filesystem::exists("/bin/setsid"))
    GTEST_SKIP() << "no setsid on this machine";
  StandInPrograms programs;
  programs.Add("xdg-open");
  const std::string address = Root() + "zib/\xC3\xBC\xC3\xAF\xC3\xB8/\xE7\x8C\xAB?q=\xF0\x9F\x90\x88";
  OpenHttpsUrl(address);
  EXPECT_TRUE(NoChildLeft());
  ASSERT_TRUE(test::WaitFor([&] { return programs.Ran("xdg-open"); }));
  EXPECT_EQ(programs.Arguments("xdg-open"), std::vector<std::string>{address});
}

// Without setsid, xdg-open itself is started and waited for.
TEST(OpenHttpsUrl, WithoutSetsidStartsXdgOpenDirectly) {
  StandInPrograms programs(/*keepSystemPath=*/false);
  programs.Add("xdg-open");
  OpenHttpsUrl(Root());
  ASSERT_TRUE(programs.Ran("xdg-open"));
  EXPECT_EQ(programs.Arguments("xdg-open"), std::vector<std::string>{Root()});
  EXPECT_TRUE(NoChildLeft());
}

TEST(OpenHttpsUrl, MissingOpenerIsSilent) {
  StandInPrograms programs(/*keepSystemPath=*/false);
  OpenHttpsUrl(Root());
  EXPECT_TRUE(NoChildLeft());
}

TEST(OpenLocalFile, PassesAnAbsolutePathSoNoNameReadsAsAnOption) {
  StandInPrograms programs;
  programs.Add("setsid");
  OpenLocalFile("-shot \xE7\x8C\xAB.png");
  ASSERT_TRUE(programs.Ran("setsid"));
  const std::string expected = (std::filesystem::current_path() / "-shot \xE7\x8C\xAB.png").string();
  EXPECT_EQ(programs.Arguments("setsid"), (std::vector<std::string>{"--fork", "--", "xdg-open", expected}));
  EXPECT_TRUE(NoChildLeft());
}

} // namespace
} // namespace zib
