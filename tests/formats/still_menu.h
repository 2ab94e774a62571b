#pragma once
// An editor brought to the MENU, the game's screen that holds still, so that its pixels can be
// compared across builds: Space holds A and B together, which opens the MENU after ten frames
// of the pet screen and does nothing during the intro or on the MENU itself. Held until the
// window stops changing, it ends on the MENU however far the intro had got: the intro and the
// pet screen never show one picture for two seconds. Both systems' editor suites use it;
// editor_pixels_against_linux.sh compares what they write.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zib::test {

// What the test drives of an editor that a host of its own shows.
struct EditorUnderTest {
  std::function<void(std::chrono::milliseconds)> pump; // the host's loop for a while
  std::function<void(bool down)> space;                // Space pressed or let go
  std::function<std::vector<uint32_t>()> pixels;       // the window's pixels, 0x00RRGGBB
};

// Holds Space until the window has shown one picture for two seconds (at most 40 s), gives the
// picture shown a second later in `menu`, and lets go. True when it held still all along. The
// picture is taken with the key still down (A and B drawn pressed): letting go releases A and
// then B, and a frame that falls between the two sees B alone held, which acts on the MENU's
// selected row.
inline bool OpenTheStillMenu(const EditorUnderTest& editor, std::vector<uint32_t>& menu) {
  using namespace std::chrono;
  editor.space(true);
  const auto until = steady_clock::now() + seconds(40);
  std::vector<uint32_t> last = editor.pixels();
  auto stillSince = steady_clock::now();
  bool still = false;
  while (!still && steady_clock::now() < until) {
    editor.pump(milliseconds(100));
    std::vector<uint32_t> now = editor.pixels();
    if (now != last) {
      last = std::move(now);
      stillSince = steady_clock::now();
    }
    still = !last.empty() && steady_clock::now() - stillSince >= seconds(2);
  }
  editor.pump(milliseconds(1000));
  menu = editor.pixels();
  editor.space(false);
  editor.pump(milliseconds(100));
  return still && !menu.empty() && menu == last;
}

// Writes the pixels as a binary PPM file into the folder that ZIB_EDITOR_PIXELS names, as
// NAME.ppm; nothing when the variable is not set. False when the file could not be written.
inline bool WritePixelsWhenAsked(const std::string& name, int width, int height,
                                 const std::vector<uint32_t>& pixels) {
  const char* folder = std::getenv("ZIB_EDITOR_PIXELS");
  if (folder == nullptr || folder[0] == '\0')
    return true;
  std::ofstream file(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
  file << "P6\n" << width << " " << height << "\n255\n";
  for (const uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>((p >> 16) & 0xff), static_cast<char>((p >> 8) & 0xff),
                         static_cast<char>(p & 0xff)};
    file.write(rgb, 3);
  }
  return static_cast<bool>(file);
}

} // namespace zib::test
