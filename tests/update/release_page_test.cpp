// The release-page choice, and the page it opens through the desktop opener (a stand-in that
// records what it was handed). The openers themselves have a suite per system.
#include <gtest/gtest.h>

#include "engine/release_page.h"
#include "update_test_support.h"

namespace zib {
namespace {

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

TEST(OpenReleasePageFor, OpensTheChosenPage) {
  test::OpenerRecord opener;
  OpenReleasePageFor(HostThen(ReleaseUrlPrefixes[1], ".evil.example/zib"));
  ASSERT_TRUE(opener.Opened());
  EXPECT_EQ(opener.Address(), Root());
}

} // namespace
} // namespace zib
