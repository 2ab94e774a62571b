// Plays the arcade through the fake hardware with scripted buttons and writes contact sheets of
// the frames it shows: the ARCADE screen, and each game's title, play and game over.
//
//   arcade_frames OUT_DIR
//
// Writes arcade_menu.png, neko_invader.png, fishy_blox.png and long_cat.png, each a grid of
// frames drawn twice their size, for looking at.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fake_hardware.h"
#include "game/arcade/arcade_frame.h"
#include "game/arcade/fishy_blox.h"
#include "game/arcade/long_cat.h"
#include "game/arcade/neko_invader.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/game_state.h"

namespace {

using namespace zib;

using Frame = std::vector<uint8_t>;

struct Player {
  FakeHardware hw;
  std::vector<Frame> shown;

  Player() {
    hw.markBooted();
    // A fresh seed for every random event, as the engine's random device gives.
    uint32_t seed = 2026;
    for (int i = 0; i < 20000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      hw.seeds.push_back(seed >> 8);
    }
    game_init(&hw);
    current_screen = ScreenArcade;
  }
  void frame() {
    game_tick();
    shown.emplace_back(frame_buffer(), frame_buffer() + FrameBytes);
  }
  void hold(bool a, bool b) {
    hw.down[0] = a;
    hw.down[1] = b;
  }
  // Opens the game on row from ARCADE and starts it with B.
  void start(int row) {
    positions.arcade_pos = row;
    hold(false, true);
    for (int i = 0; i < 5; ++i)
      frame();
    hold(false, false);
  }
};

bool write_sheet(const std::string& path, const std::vector<Frame>& frames, int columns) {
  constexpr int Scale = 2, Gap = 6, Cell = 128 * Scale + Gap;
  const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
  const int w = columns * Cell + Gap, h = rows * Cell + Gap;
  std::vector<unsigned char> rgb(static_cast<size_t>(w * h * 3), 70);
  for (size_t f = 0; f < frames.size(); ++f) {
    const int ox = Gap + static_cast<int>(f) % columns * Cell,
              oy = Gap + static_cast<int>(f) / columns * Cell;
    for (int y = 0; y < 128 * Scale; ++y)
      for (int x = 0; x < 128 * Scale; ++x) {
        const int px = x / Scale, py = y / Scale;
        const bool lit = (frames[f][static_cast<size_t>(px + (py / 8) * 128)] >> (py % 8)) & 1;
        unsigned char* p = &rgb[static_cast<size_t>(((oy + y) * w + ox + x) * 3)];
        p[0] = lit ? 200 : 8;
        p[1] = lit ? 235 : 8;
        p[2] = lit ? 255 : 12;
      }
  }
  return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

std::vector<Frame> pick(const std::vector<Frame>& all, const std::vector<size_t>& which) {
  std::vector<Frame> out;
  for (size_t i : which)
    if (i < all.size())
      out.push_back(all[i]);
  return out;
}

// The frames kept, the last playing frame and the game-over screen after it, at most 16: the
// beginning and the end of a long game.
std::vector<Frame> game_over_sheet(Player& p, std::vector<size_t> keep) {
  keep.push_back(p.shown.size() - 1);
  p.frame();
  keep.push_back(p.shown.size() - 1);
  std::vector<Frame> frames = pick(p.shown, keep);
  if (frames.size() > 16)
    frames.erase(frames.begin() + 8, frames.end() - 8);
  return frames;
}

std::vector<Frame> arcade_menu_frames() {
  Player p;
  for (int i = 0; i < 4; ++i) {
    positions.arcade_pos = i;
    p.frame();
  }
  return p.shown;
}

// Steers the cat over the mouse until it has scored a few times, then lets one mouse win.
std::vector<Frame> neko_invader_frames() {
  Player p;
  p.start(0);
  const size_t title = 2;
  std::vector<size_t> keep = {title};
  int played = 0;
  while (!neko_invader_state.game_over && played < 400) {
    const NekoInvaderState& s = neko_invader_state;
    const int target = s.enemy_x + 12 - 9;
    const bool aim = arcade_score.score < 3;
    p.hold(aim && s.player_x > target + 2, aim && s.player_x < target - 2);
    p.frame();
    ++played;
    if (played % 4 == 1 || s.explosion_active)
      keep.push_back(p.shown.size() - 1);
  }
  p.hold(false, false);
  return game_over_sheet(p, keep);
}

std::vector<Frame> fishy_blox_frames() {
  Player p;
  p.start(1);
  std::vector<size_t> keep = {2};
  int played = 0;
  while (fishy_blox_state.phase == FishyPhasePlaying && played < 2000) {
    // Taps now left, now right, to spread the blocks a little.
    if (played % 7 == 0)
      p.hw.tap((played / 7) % 3 == 0 ? 1 : 0);
    p.frame();
    ++played;
    if (played % 25 == 0)
      keep.push_back(p.shown.size() - 1);
  }
  return game_over_sheet(p, keep);
}

// Turns toward the food until the cat has eaten a few times, then curls into itself.
std::vector<Frame> long_cat_frames() {
  Player p;
  p.start(2);
  std::vector<size_t> keep = {2};
  int played = 0;
  while (long_cat_state.phase == LongCatPhasePlaying && played < 600) {
    const LongCatState& s = long_cat_state;
    int want = s.direction;
    if (arcade_score.score < 6 && s.food_present) {
      if (s.food_x != s.head_x)
        want = s.food_x > s.head_x ? LongCatRight : LongCatLeft;
      else if (s.food_y != s.head_y)
        want = s.food_y > s.head_y ? LongCatDown : LongCatUp;
    } else if (arcade_score.score >= 6) {
      want = (s.direction + 1) % 4; // a tight right-hand circle bites the body
    }
    if (want == (s.direction + 1) % 4)
      p.hw.tap(1);
    else if (want == (s.direction + 3) % 4 || want == (s.direction + 2) % 4)
      p.hw.tap(0);
    p.frame();
    ++played;
    if (played % 5 == 0)
      keep.push_back(p.shown.size() - 1);
  }
  return game_over_sheet(p, keep);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: arcade_frames OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = write_sheet(dir + "/arcade_menu.png", arcade_menu_frames(), 4);
  ok = write_sheet(dir + "/neko_invader.png", neko_invader_frames(), 4) && ok;
  ok = write_sheet(dir + "/fishy_blox.png", fishy_blox_frames(), 4) && ok;
  ok = write_sheet(dir + "/long_cat.png", long_cat_frames(), 4) && ok;
  if (!ok)
    std::fprintf(stderr, "arcade_frames: cannot write the sheets into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
