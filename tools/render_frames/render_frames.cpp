// render_frames: runs the game frame by frame against a scripted FakeHardware and writes the
// frames you ask for as PNG pictures (lit pixels light on dark, scaled up) and contact sheets.
//
//   render_frames [-o DIR] [-s SCALE] [-c COLUMNS] SCRIPT.txt
//   render_frames [-o DIR] [-s SCALE] [-c COLUMNS] -e "command; command; ..."
//
//   -o DIR      where pictures go (default: the current folder; created when missing)
//   -s SCALE    image pixels per display pixel (default 4)
//   -c COLUMNS  tiles per row of a contact sheet (default 8)
//
// A script is one command a line (or separated by ';' with -e); '#' starts a comment.
// Before the first frame the tool calls set_overlay_allowed(true) and game_init, as the engine
// does; commands that change the save or the clock before that are seen by game_init.
//
//   booted               the save is past its first boot (first_boot = 39321)
//   set KEY VALUE        store a save value; KEY is a name (level, xp, hardcore, skin,
//                        unlocks, ...) or an index 0..22
//   month M | day D | seed S | update VERSION | update -     clock, seed, newer release
//   init                 call game_init now (again, if it ran before)
//   press a|b            a short tap: one press, reads held for two frames
//   hold a|b|menu        press and keep holding (menu: a Menu press, then held down)
//   release a|b|menu     let go
//   menu                 a Menu press with no hold
//   click X Y            a display click at pixel X, Y
//   audio on|off         whether audio arrives
//   level N | live N     input level over all input, over live input (0..4095)
//   frames N             run N frames (default 1)
//   shot NAME            write the last frame as NAME.png
//   sheet NAME N         run N frames and write them as the contact sheet NAME.png
//   fonts NAME           write a frame showing every glyph of the three fonts
//   info                 print frame number, screens, delay, overlay row, touch and skin
//   values               print the save values that are not zero
//
// Example: the MENU after the intro, then the cursor moving down twice:
//   render_frames -o /tmp/shots -e "booted; frames 3; menu; frames 1; shot menu; press a;
//                                   frames 2; press a; sheet menu-steps 4"
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/save_file.h"
#include "fake_hardware.h"
#include "frame_images.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/game_state.h"

namespace {

using namespace zib;

struct Options {
  std::string outDir = ".";
  int scale = 4;
  int columns = 8;
};

class Renderer {
public:
  explicit Renderer(const Options& options) : options_(options) {}

  bool run(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      const size_t hash = line.find('#');
      if (hash != std::string::npos)
        line.erase(hash);
      std::istringstream words(line);
      std::string command;
      if (!(words >> command))
        continue;
      if (!execute(command, words)) {
        std::fprintf(stderr, "render_frames: line %d: cannot do \"%s\"\n", number, line.c_str());
        return false;
      }
    }
    return true;
  }

private:
  bool execute(const std::string& cmd, std::istringstream& args) {
    std::string a;
    int n = 0, m = 0;
    if (cmd == "booted")
      hw_.markBooted();
    else if (cmd == "set") {
      std::string key;
      long long value = 0;
      if (!(args >> key >> value))
        return false;
      const int k = key_index(key);
      if (k < 0)
        return false;
      hw_.values[k] = static_cast<uint32_t>(value);
    } else if (cmd == "month" && args >> n)
      hw_.month = n;
    else if (cmd == "day" && args >> n)
      hw_.day = n;
    else if (cmd == "seed" && args >> n)
      hw_.seeds.assign(1, static_cast<uint32_t>(n));
    else if (cmd == "update" && args >> a)
      hw_.newerVersion = a == "-" ? "" : a;
    else if (cmd == "init")
      init();
    else if (cmd == "press" && button(args, n) && n < 2)
      hw_.pressButton(n);
    else if (cmd == "hold" && button(args, n)) {
      if (n == 2) {
        hw_.menuPressed = true;
        hw_.menuDown = true;
      } else {
        hw_.pressButton(n);
        hw_.down[n] = true;
      }
    } else if (cmd == "release" && button(args, n)) {
      if (n == 2)
        hw_.menuDown = false;
      else
        hw_.down[n] = false;
    } else if (cmd == "menu")
      hw_.pressMenu();
    else if (cmd == "click" && args >> n >> m)
      hw_.click(n, m);
    else if (cmd == "audio" && args >> a && (a == "on" || a == "off"))
      hw_.audioActive = a == "on";
    else if (cmd == "level" && args >> n)
      hw_.level = n;
    else if (cmd == "live" && args >> n)
      hw_.liveLevel = n;
    else if (cmd == "frames") {
      if (!(args >> n))
        n = 1;
      for (int i = 0; i < n; ++i)
        tick();
    } else if (cmd == "shot" && args >> a) {
      if (frames_ == 0)
        tick();
      return write_frame_png(path(a), last_, options_.scale);
    } else if (cmd == "sheet" && args >> a >> n && n > 0) {
      std::vector<CapturedFrame> captured;
      for (int i = 0; i < n; ++i) {
        tick();
        captured.push_back(last_);
      }
      return write_sheet_png(path(a), captured, options_.scale, options_.columns);
    } else if (cmd == "fonts" && args >> a)
      return write_frame_png(path(a), font_specimen(), options_.scale);
    else if (cmd == "info")
      std::printf("frame %d: current_screen %d drawn_screen %d delay %d overlay_row %d touch %d skin %d\n",
                  frames_, current_screen, drawn_screen, frame_delay, overlay_row(), touch_enabled() ? 1 : 0,
                  shown_skin());
    else if (cmd == "values") {
      for (int k = 0; k < SaveKeyCount; ++k)
        if (hw_.values[k])
          std::printf("%.*s=%u\n", static_cast<int>(SaveKeyNames[k].size()), SaveKeyNames[k].data(),
                      hw_.values[k]);
    } else
      return false;
    return true;
  }

  static int key_index(const std::string& key) {
    for (int k = 0; k < SaveKeyCount; ++k)
      if (key == SaveKeyNames[k])
        return k;
    char* end = nullptr;
    const long k = std::strtol(key.c_str(), &end, 10);
    return *end == 0 && !key.empty() && k >= 0 && k < SaveKeyCount ? static_cast<int>(k) : -1;
  }

  static bool button(std::istringstream& args, int& b) {
    std::string name;
    if (!(args >> name))
      return false;
    b = name == "a" ? 0 : name == "b" ? 1 : name == "menu" ? 2 : -1;
    return b >= 0;
  }

  void init() {
    set_overlay_allowed(true);
    game_init(&hw_);
    initialised_ = true;
  }

  void tick() {
    if (!initialised_)
      init();
    game_tick();
    ++frames_;
    last_.number = frames_;
    last_.pixels.assign(frame_buffer(), frame_buffer() + FrameBytes);
  }

  // Every glyph of Font7x10 (characters 32..126), then Font6x8, then the 37 of Glyph8x8.
  static CapturedFrame font_specimen() {
    clear_frame();
    char line[22] = {};
    int y = 0;
    for (int c = 32; c <= 126; c += 18, y += 10) {
      int i = 0;
      for (; i < 18 && c + i <= 126; ++i)
        line[i] = static_cast<char>(c + i);
      line[i] = 0;
      draw_string(0, y, line);
    }
    y += 2;
    for (int c = 32; c <= 126; c += 21, y += 8) {
      int i = 0;
      for (; i < 21 && c + i <= 126; ++i)
        line[i] = static_cast<char>(c + i);
      line[i] = 0;
      draw_string(0, y, line, Font6x8);
    }
    y += 2;
    for (int g = 0; g < 37; ++g)
      draw_bitmap(Glyph8x8[g], 8, 8, (g % 16) * 8, y + (g / 16) * 8);
    CapturedFrame f;
    f.pixels.assign(WorkFrame, WorkFrame + FrameBytes);
    return f;
  }

  std::string path(const std::string& name) const { return options_.outDir + "/" + name + ".png"; }

  Options options_;
  FakeHardware hw_;
  bool initialised_ = false;
  int frames_ = 0;
  CapturedFrame last_;
};

int usage() {
  std::fprintf(stderr,
               "usage: render_frames [-o DIR] [-s SCALE] [-c COLUMNS] (SCRIPT.txt | -e \"commands\")\n"
               "       the commands are listed at the top of tools/render_frames/render_frames.cpp\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  std::string script;
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-o" && hasValue)
      options.outDir = argv[++i];
    else if (arg == "-s" && hasValue)
      options.scale = std::atoi(argv[++i]);
    else if (arg == "-c" && hasValue)
      options.columns = std::atoi(argv[++i]);
    else if (arg == "-e" && hasValue) {
      script = argv[++i];
      for (char& ch : script)
        if (ch == ';')
          ch = '\n';
      haveScript = true;
    } else if (arg[0] != '-' && !haveScript) {
      std::ifstream in(arg);
      if (!in) {
        std::fprintf(stderr, "render_frames: cannot read %s\n", arg.c_str());
        return 1;
      }
      std::ostringstream text;
      text << in.rdbuf();
      script = text.str();
      haveScript = true;
    } else
      return usage();
  }
  if (!haveScript || options.scale < 1 || options.scale > 16 || options.columns < 1)
    return usage();
  mkdir(options.outDir.c_str(), 0755);
  Renderer renderer(options);
  return renderer.run(script) ? 0 : 1;
}
