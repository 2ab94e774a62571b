// zib-app under a real X server: keys sent with xdotool drive the game through the editor's key
// handler, and the window's pixels, read back from the server, show the display change; a
// window resize scales the whole pedal. With ZIB_EDITOR_SHOTS set to a folder, the captures
// are also written there as PNG files.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using zib::test::ChildProcess;
using zib::test::XvfbServer;

constexpr auto Patience = 30s; // generous: CI runs many suites at once

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px; // 0xRRGGBB
  // Outside the image (or of a capture that found no mapped window yet) reads as black.
  uint32_t At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y) * w + x] : 0; }
  bool operator==(const Image&) const = default;
};

class AppUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    std::filesystem::create_directories(home.DataHome());
    // Its own runtime folder: a single-instance guard there never meets another test's app.
    std::filesystem::create_directories(home.Root() / "run");
    std::filesystem::permissions(home.Root() / "run", std::filesystem::perms::owner_all);
    display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    // A capture of a window that is moving or resizing can fail; that capture is then empty
    // and the caller looks again, instead of Xlib ending the test process.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    app.Stop();
    if (display)
      XCloseDisplay(display);
  }

  void WriteSave(const std::string& lines) { home.WriteSaveText("# Zib virtual pet - Brimvale\r\n" + lines); }

  void StartApp() {
    ASSERT_TRUE(app.Start(
        {ZIB_APP_PATH},
        {"DISPLAY=" + server.Display(), "HOME=" + home.Root().string(),
         "XDG_DATA_HOME=" + home.DataHome().string(), "XDG_CONFIG_HOME=" + (home.Root() / "config").string(),
         "XDG_RUNTIME_DIR=" + (home.Root() / "run").string(), "TMPDIR=" + (home.Root() / "run").string()},
        -1, (home.Root() / "app.log").string()));
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!window && std::chrono::steady_clock::now() < until) {
      window = FindWindow(DefaultRootWindow(display));
      if (!window)
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(window, 0u) << "no window named Zib";
    // Painted once the pedal's face is there (the bare window is black).
    ASSERT_TRUE(WaitFor([&] { return Capture().At(148, 600) != 0; })) << "the pedal never appeared";
  }

  Window FindWindow(Window w) {
    char* name = nullptr;
    if (XFetchName(display, w, &name) && name) {
      const bool match = std::string(name) == "Zib";
      XFree(name);
      if (match)
        return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && !found; ++i)
        found = FindWindow(children[i]);
      if (children)
        XFree(children);
    }
    return found;
  }

  Image Capture() {
    XWindowAttributes a{};
    Image img;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable)
      return img;
    XImage* x = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x)
      return img;
    img.w = a.width;
    img.h = a.height;
    img.px.resize(size_t(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
      for (int xx = 0; xx < img.w; ++xx)
        img.px[size_t(y) * img.w + xx] = XGetPixel(x, xx, y) & 0xffffff;
    XDestroyImage(x);
    return img;
  }

  // The display control's area of a capture, at the window's current scale.
  Image DisplayArea(const Image& full) {
    const double s = full.w / 296.0;
    Image d;
    const int l = int(41 * s), t = int(82 * s), r = int(255 * s), b = int(296 * s);
    d.w = r - l;
    d.h = b - t;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        d.px.push_back(full.At(x, y));
    return d;
  }

  // The display once it has held still for a while (the pet screen and intro may animate).
  Image SteadyDisplay() {
    Image last = DisplayArea(Capture());
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(300ms);
      Image now = DisplayArea(Capture());
      if (now == last)
        return now;
      last = now;
    }
    return last;
  }

  template <class F> bool WaitFor(F ready) { return zib::test::WaitFor(ready, Patience, 50ms); }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ChildProcess tool;
    ASSERT_TRUE(tool.Start(args, {"DISPLAY=" + server.Display()}));
    ASSERT_EQ(tool.Wait(Patience), 0) << args[1];
  }

  void Key(const std::string& key) {
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    Xdotool({"key", key});
  }

  // The display changes from `before` and then holds still.
  Image ChangedFrom(const Image& before) {
    EXPECT_TRUE(WaitFor([&] { return DisplayArea(Capture()) != before; })) << "the display did not change";
    return SteadyDisplay();
  }

  void Save(const Image& img, const char* name) {
    const char* dir = std::getenv("ZIB_EDITOR_SHOTS");
    if (!dir || img.px.empty())
      return;
    std::vector<unsigned char> rgb;
    for (uint32_t p : img.px) {
      rgb.push_back((p >> 16) & 0xff);
      rgb.push_back((p >> 8) & 0xff);
      rgb.push_back(p & 0xff);
    }
    stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), img.w, img.h, 3, rgb.data(), img.w * 3);
  }

  static int LitPixels(const Image& d) {
    int n = 0;
    for (uint32_t p : d.px)
      n += ((p >> 8) & 0xff) > 100 && (p & 0xff) > 150; // the display's blue
    return n;
  }

  XvfbServer server;
  ChildProcess app;
  zib::test::TempHome home;
  Display* display = nullptr;
  Window window = 0;
};

TEST_F(AppUnderX, KeysOpenTheMenuStepAndAct) {
  StartApp();
  const Image start = SteadyDisplay();
  Save(Capture(), "pet_screen");

  Key("m");
  const Image menu = ChangedFrom(start);
  EXPECT_GT(LitPixels(menu), 200) << "the MENU's text is lit";
  Save(Capture(), "menu");

  Key("a"); // the cursor steps to the next row
  const Image stepped = ChangedFrom(menu);
  EXPECT_NE(stepped, menu);
  EXPECT_NEAR(LitPixels(stepped), LitPixels(menu), LitPixels(menu) / 5) << "the same list, the cursor moved";

  Key("Left"); // A by its arrow: one more step
  const Image stepped2 = ChangedFrom(stepped);
  EXPECT_NE(stepped2, menu);

  Key("b"); // acts on the row under the cursor: another screen
  const Image acted = ChangedFrom(stepped2);
  EXPECT_NE(acted, menu);
  Save(Capture(), "menu_acted");

  Key("Escape"); // Menu by Escape: back to the MENU
  ChangedFrom(acted);
  EXPECT_TRUE(app.Running());
}

TEST_F(AppUnderX, ResizingTheWindowScalesThePedal) {
  StartApp();
  const Image full = Capture();
  ASSERT_EQ(full.w, 296);
  ASSERT_EQ(full.h, 711);
  // Half the size (the test screen is too small for a larger window).
  Xdotool({"windowsize", std::to_string(window), "148", "356"});
  // The server keeps a shrunk window's top-left pixels until the program paints it again, so
  // the resized window first shows the full-size pedal cut; below the full-size display (which
  // may animate meanwhile) the scaled pedal differs from it.
  const auto repainted = [&](const Image& img) {
    for (int y = 300; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.At(x, y) != full.At(x, y))
          return true;
    return false;
  };
  Image half;
  ASSERT_TRUE(WaitFor([&] {
    half = Capture();
    return half.w == 148 && half.h == 356 && half.At(74, 306) != 0 && repainted(half);
  })) << "the window was not painted again at its new size";
  ASSERT_TRUE(WaitFor([&] { return (half = Capture()).w == 148 && Capture() == half; }));
  Save(half, "scaled_half");
  // Features sit at half their place and keep their colours (the buttons' rings, the bezel,
  // the face's paint, the footswitch): the whole pedal was scaled, not cut.
  const std::pair<int, int> spots[] = {{99, 394},  {196, 394}, {148, 60}, {60, 540},
                                       {148, 612}, {270, 690}, {26, 189}};
  for (auto [x, y] : spots) {
    const uint32_t a = full.At(x, y), b = half.At(x / 2, y / 2);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((a >> shift) & 0xff), int((b >> shift) & 0xff), 40) << x << "," << y;
  }
}

TEST_F(AppUnderX, DraggingTheCornerScalesTheWindow) {
  StartApp();
  const std::string w = std::to_string(window);
  // Press in the corner handle and pull it up and left to about half the size.
  Xdotool({"mousemove", "--window", w, "290", "705"});
  Xdotool({"mousedown", "1"});
  Xdotool({"mousemove", "--window", w, "200", "500"});
  Xdotool({"mousemove", "--window", w, "148", "356"});
  Xdotool({"mouseup", "1"});
  Image small;
  ASSERT_TRUE(WaitFor([&] {
    small = Capture();
    return small.w > 0 && small.w < 200 && small.At(small.w / 2, small.h * 612 / 711) != 0;
  })) << "the window kept its size";
  EXPECT_NEAR(double(small.h) / small.w, 711.0 / 296.0, 0.02) << "the design's aspect is kept";
  Save(small, "corner_dragged");
}

struct SkinCase {
  int skin;
  const char* shot;
  int x, y; // a spot where this face differs from CLASSIC
  bool (*looksRight)(uint32_t rgb);
};

class SavedSkin : public AppUnderX, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SavedSkin, ShowsItsFace) {
  const SkinCase& c = GetParam();
  // Skins 1 and 2 unlocked (bits 1 and 2), this one chosen.
  WriteSave("first_boot=39321\r\nskin=" + std::to_string(c.skin) + "\r\nunlocks=6\r\n");
  StartApp();
  // The body changes face once the game has published its first frame with the saved skin.
  EXPECT_TRUE(WaitFor([&] {
    const Image img = Capture();
    return !img.px.empty() && c.looksRight(img.At(c.x, c.y));
  })) << "skin "
      << c.skin << " never showed";
  SteadyDisplay();
  Save(Capture(), c.shot);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SavedSkin,
    ::testing::Values(
        // CALICO: a ginger patch beside the display bezel, where CLASSIC is cream.
        SkinCase{1, "skin_calico", 12, 190,
                 [](uint32_t p) { return ((p >> 16) & 0xff) > 170 && (p & 0xff) < 110; }},
        // GUITAR: the dark pickguard below the buttons.
        SkinCase{2, "skin_guitar", 70, 600,
                 [](uint32_t p) { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 120u; }}),
    [](const auto& info) { return std::string(info.param.shot); });

} // namespace
