/*
 * Checks how settings text becomes an AppSettings value, first from strings and then from files.
 * Whatever cannot be used, be it a bad value, an absent file or a path that is no regular file,
 * leaves the defaults in place, such as 48000 Hz and 256 frames. The file tests work in temporary
 * folders, and one steers the path lookup through environment variables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/app/app_settings.h"
#include "tests/support/finishes_in_child.h"
#include "tests/support/temp_home.h"

// The text mixes CRLF and LF endings. Spaces around keys and values are dropped, but the one
// inside "Mic 2" stays. A value that is no number keeps its default, and neither it nor an unknown
// key stops the lines after it from being read.
TEST(AppSettingsTest, ReadsKnownKeysAndKeepsDefaultsForTheRest) {
  const iplug::AppSettings s = iplug::ParseAppSettings(
      "# audio\r\naudio_api = jack\r\noutput_device=system\ninput_device = Mic 2 \n"
      "sample_rate=44100\nbuffer_frames=abc\nmidi_input=Keys\nunknown=1\nnot a pair\n");
  EXPECT_EQ(s.audioApi, "jack");
  EXPECT_EQ(s.outputDevice, "system");
  EXPECT_EQ(s.inputDevice, "Mic 2");
  EXPECT_EQ(s.sampleRate, 44100u);
  EXPECT_EQ(s.bufferFrames, 256u);
  EXPECT_EQ(s.midiInput, "Keys");
  EXPECT_EQ(s.midiOutput, "");
}

TEST(AppSettingsTest, OutOfRangeValuesAndUnknownBackEndsAreIgnored) {
  const iplug::AppSettings s =
      iplug::ParseAppSettings("audio_api=asio\nsample_rate=0\nbuffer_frames=1000000\n");
  EXPECT_EQ(s.audioApi, "auto");
  EXPECT_EQ(s.sampleRate, 48000u);
  EXPECT_EQ(s.bufferFrames, 256u);
}

TEST(AppSettingsTest, FileLivesInTheConfigFolderAndDefaultsWhenAbsent) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zib-settings-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Zib");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const std::string path = iplug::AppSettingsPath("Zib");
  EXPECT_EQ(path, (dir / "Zib" / "settings.ini").string());
  EXPECT_EQ(iplug::ReadAppSettings(path).sampleRate, 48000u);
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // next read.
  std::ofstream(path) << "sample_rate=96000\n";
  EXPECT_EQ(iplug::ReadAppSettings(path).sampleRate, 96000u);
  setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored, as XDG says
  setenv("HOME", dir.c_str(), 1);
  EXPECT_EQ(iplug::AppSettingsPath("Zib"), (dir / ".config" / "Zib" / "settings.ini").string());
  std::filesystem::remove_all(dir);
}

TEST(AppSettingsTest, OnlyTheFirstMebibyteOfARegularFileIsRead) {
  const zib::test::TempHome home;
  const std::filesystem::path path = home.Root() / "settings.ini";
  // One comment line of limit - 30 bytes: the '#', limit - 32 times 'x' and the newline. It sets
  // no value, and 30 bytes are left before the limit.
  const std::string filler = "#" + std::string(iplug::AppSettingsReadLimit - 32, 'x') + "\n";
  struct Case {
    const char* name;
    std::string text;
    unsigned bufferFrames;
  };
  // In the first case 18 bytes precede the filler, so the limit cuts the second setting after 12
  // bytes, within its key, and 512 stands. In the second, 64 newlines push the setting wholly past
  // the limit. In the third, 13 newlines leave 17 bytes, which end after "102".
  const Case cases[] = {
      {"a line before the limit", "buffer_frames=512\n" + filler + "buffer_frames=1024\n", 512},
      {"a line past the limit", filler + std::string(64, '\n') + "buffer_frames=1024\n", 256},
      // "buffer_frames=102" lies before the limit: a cut line must not count.
      {"a line cut by the limit", filler + std::string(13, '\n') + "buffer_frames=1024\n", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(iplug::ReadAppSettings(path.string()).bufferFrames, c.bufferFrames);
  }
}

TEST(AppSettingsTest, AnythingButARegularFileGivesTheDefaults) {
  const zib::test::TempHome home;
  const std::filesystem::path fifo = home.Root() / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Reading a FIFO nobody writes waits for ever: the child holds the test until its time-out.
  EXPECT_TRUE(zib::test::FinishesInAChild([&] {
    // The second path is the folder itself; it too must give the default rate.
    return iplug::ReadAppSettings(fifo.string()).sampleRate == 48000 &&
           iplug::ReadAppSettings(home.Root().string()).sampleRate == 48000;
  }));
}
