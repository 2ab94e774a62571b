// The release-page choice and the openers beneath it, with stand-ins for setsid and xdg-open
// on PATH that record their arguments.
#include <gtest/gtest.h>

#include "engine/release_page.h"
#include "platform/open_with_desktop.h"
#include "update_test_support.h"

namespace zib {
namespace {

using test::NoChildLeft;
using test::StandInPrograms;

std::string Root() { return std::string(ReleaseUrlPrefixes[0]); }
// A prefix's host followed by something other than "/".
std::string HostThen(std::string_view prefix, const std::string& rest) {
  return std::string(prefix.substr(0, prefix.size() - 1)) + rest;
}
std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ReleaseUrlPrefixes, AreHttpsHostsEndingInASlash) {
  for (std::string_view prefix : ReleaseUrlPrefixes) {
    EXPECT_TRUE(prefix.starts_with("https://")) << prefix;
    EXPECT_TRUE(prefix.ends_with("/")) << prefix;
    EXPECT_EQ(prefix.find('/', 8), prefix.size() - 1) << prefix;
  }
}

TEST(ReleasePageFor, OpensOnlyAddressesUnderAnAllowedPrefix) {
  struct Case {
    std::string address;
    std::string page;
  };
  std::vector<Case> cases;
  for (std::string_view prefix : ReleaseUrlPrefixes) {
    const std::string p(prefix);
    cases.push_back({p + "zib/releases/1.2.0", p + "zib/releases/1.2.0"});
    cases.push_back({p, p}); // equal to a prefix
    cases.push_back({HostThen(prefix, ".evil.example/zib/releases"), Root()});
    cases.push_back({HostThen(prefix, "evil/zib"), Root()});
    cases.push_back({HostThen(prefix, "@evil.example/zib"), Root()});
    cases.push_back({HostThen(prefix, ":8443/zib"), Root()});
    cases.push_back({HostThen(prefix, ""), Root()}); // shorter than the prefix
    cases.push_back({"http://" + p.substr(8) + "zib", Root()});
    cases.push_back({Upper(p) + "zib", Root()}); // case counts
    cases.push_back({" " + p + "zib", Root()});
    cases.push_back({p + "zib/\xC3\xBC\xC3\xAF/\xE7\x8C\xAB", p + "zib/\xC3\xBC\xC3\xAF/\xE7\x8C\xAB"});
  }
  cases.push_back({"", Root()});
  cases.push_back({"https://evil.example/" + Root(), Root()});
  cases.push_back({"javascript:alert(1)", Root()});
  cases.push_back({std::string("https://brimvale\0.example/", 26), Root()});
  for (const Case& c : cases)
    EXPECT_EQ(ReleasePageFor(c.address), c.page) << c.address;
}

// setsid as a stand-in records synchronously: it is the direct child the opener reaps.
TEST(OpenHttpsUrl, StartsXdgOpenDetachedWithTheAddressAsOneArgument) {
  StandInPrograms programs;
  programs.Add("setsid");
  const std::string address = Root() + "zib/1.2.0?a=1&b=$(reboot);`x` \xE7\x8C\xAB";
  OpenHttpsUrl(address);
  ASSERT_TRUE(programs.Ran("setsid"));
  EXPECT_EQ(programs.Arguments("setsid"),
            (std::vector<std::string>{"--fork", "--", "xdg-open", address}));
  EXPECT_TRUE(NoChildLeft());
}

TEST(OpenHttpsUrl, DropsEverythingButHttps) {
  StandInPrograms programs;
  programs.Add("setsid");
  programs.Add("xdg-open");
  for (const char* address : {"http://brimvale.example/", "HTTPS://brimvale.example/", "https:/",
                              "https:", "", "file:///etc/passwd", " https://brimvale.example/",
                              "-https://brimvale.example/"})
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
  EXPECT_EQ(programs.Arguments("setsid"),
            (std::vector<std::string>{"--fork", "--", "xdg-open", expected}));
  EXPECT_TRUE(NoChildLeft());
}

TEST(OpenReleasePageFor, OpensTheChosenPage) {
  StandInPrograms programs;
  programs.Add("setsid");
  OpenReleasePageFor(HostThen(ReleaseUrlPrefixes[1], ".evil.example/zib"));
  ASSERT_TRUE(programs.Ran("setsid"));
  EXPECT_EQ(programs.Arguments("setsid").back(), Root());
}

} // namespace
} // namespace zib
