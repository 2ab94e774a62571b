// The openers on Windows: ShellExecuteW "open" hands the address, in UTF-16, to the program
// registered for https addresses, and a file to the program registered for its type. A recorder
// stands in for both (OpenerRecord).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/release_page.h"
#include "platform/open_with_desktop.h"
#include "update_test_support.h"

namespace zib {
namespace {

std::string Root() { return std::string(ReleaseUrlPrefixes[0]); }

std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

TEST(OpenHttpsUrl, NonAsciiAddressReachesTheHandlerAsTheSameCharacters) {
  test::OpenerRecord opener;
  const std::string address = Root() + "zib/\xC3\xBC\xC3\xAF\xC3\xB8/\xE7\x8C\xAB?q=\xF0\x9F\x90\x88&a=1";
  OpenHttpsUrl(address);
  ASSERT_TRUE(opener.Opened());
  EXPECT_EQ(opener.Lines(), std::vector<std::string>{address});
}

// Nothing but https reaches the shell: after the refused ones, one good address is opened, and
// it is the only thing the handler ever saw.
TEST(OpenHttpsUrl, DropsEverythingButHttps) {
  test::OpenerRecord opener;
  for (const char* address :
       {"http://brimvale.example/", "HTTPS://brimvale.example/", "https:/", "https:", "",
        "file:///C:/windows/win.ini", " https://brimvale.example/", "-https://brimvale.example/"})
    OpenHttpsUrl(address);
  OpenHttpsUrl(Root());
  ASSERT_TRUE(opener.Opened());
  EXPECT_EQ(opener.Lines(), std::vector<std::string>{Root()});
}

// The shell opens only a file that exists; a relative name is made absolute first.
TEST(OpenLocalFile, PassesTheAbsolutePath) {
  test::OpenerRecord opener;
  const std::string name = "-shot \xE7\x8C\xAB" + std::string(test::OpenerRecord::FileExtension);
  std::ofstream(PathFromUtf8(name)) << "shot";
  OpenLocalFile(PathFromUtf8(name));
  ASSERT_TRUE(opener.Opened());
  const std::u8string expected = (std::filesystem::current_path() / PathFromUtf8(name)).u8string();
  EXPECT_EQ(opener.Lines(), std::vector<std::string>{std::string(expected.begin(), expected.end())});
  std::filesystem::remove(PathFromUtf8(name));
}

} // namespace
} // namespace zib
