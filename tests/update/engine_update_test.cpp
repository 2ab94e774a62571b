// The engine's own checker: created on the cache beside the save file, reaching the game's
// UPDATE item and page, and gone with the engine before its first look.
#include <gtest/gtest.h>

#include "engine/release_page.h"
#include "engine_fixture.h"
#include "update_test_support.h"

namespace {

TEST_F(EngineTest, CachedNewerVersionReachesTheGameAndUpdateOpensItsPage) {
  const auto cache = home.SaveFolder() / "update.txt";
  const std::string url = std::string(zib::ReleaseUrlPrefixes[0]) + "zib/releases/1.10.2";
  std::filesystem::create_directories(home.SaveFolder());
  zib::test::WriteWholeFile(cache, "last_check=0\r\nlast_attempt=0\r\nversion=1.10.2\r\nurl=" + url + "\r\n");
  const std::string before = zib::test::ReadWholeFile(cache);
  zib::test::OpenerRecord opener;
  {
    zib::Engine engine;
    std::string text = OnGame(engine, [](zib::GameHardware& hw) {
      char buffer[16] = {};
      EXPECT_TRUE(hw.UpdateVersionText(buffer, sizeof buffer));
      hw.OpenUpdatePage();
      return std::string(buffer);
    });
    EXPECT_EQ(text, "1.10.2");
    ASSERT_TRUE(opener.Opened());
    EXPECT_EQ(opener.Address(), url);
  }
  // A fetch was due, but the engine ended within the checker's first wait.
  EXPECT_EQ(zib::test::ReadWholeFile(cache), before);
  EXPECT_FALSE(std::filesystem::exists(cache.string() + ".tmp"));
}

TEST_F(EngineTest, CachedOlderVersionOffersNoUpdate) {
  std::filesystem::create_directories(home.SaveFolder());
  zib::test::WriteWholeFile(home.SaveFolder() / "update.txt", "version=0.9\r\nurl=https://x/\r\n");
  zib::Engine engine;
  EXPECT_FALSE(OnGame(engine, [](zib::GameHardware& hw) {
    char buffer[16] = "untouched";
    return hw.UpdateVersionText(buffer, sizeof buffer) || std::string(buffer) != "untouched";
  }));
}

} // namespace
