// CaptureWindowToPng against a real X server: the pixels that reach the file, and every way
// it can fail without ending the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/app/window_capture.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb_server.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using iplug::igraphics::CaptureWindowToPng;

// The three fourth bytes start as 0, 77 and 255 and must each come out as 255, so whatever value
// was there before is overwritten, not kept or merged. The first pixel {10, 20, 30, 0} becomes
// {30, 20, 10, 255}: bytes 0 and 2 change places and byte 1 stays.
TEST(BgrxToRgba, SwapsBlueAndRedAndMakesItOpaque) {
  uint8_t pixels[] = {10, 20, 30, 0, 1, 2, 3, 77, 255, 0, 128, 255};
  iplug::igraphics::BgrxToRgba(pixels, 3);
  const uint8_t expected[] = {30, 20, 10, 255, 3, 2, 1, 255, 128, 0, 255, 255};
  for (size_t i = 0; i < sizeof pixels; ++i)
    EXPECT_EQ(pixels[i], expected[i]) << "byte " << i;
}

// Each test gets its own server and its own connection. googletest skips the test body when an
// ASSERT in SetUp fails but still runs TearDown, which is why TearDown checks display for null.
// The connection is closed there, before the members, and so the server object, are destroyed.
class WindowCapture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Start());
    display = XOpenDisplay(xvfb.Display().c_str());
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (display)
      XCloseDisplay(display);
  }

  // A mapped 60 x 40 window at (x, y): left half blue 10, green 20, red 30; right half pure
  // red; one white pixel at (59, 39).
  Window PaintedWindow(int x = 100, int y = 100) {
    // The border width is 0, so the window's whole area is the 60 x 40 that the tests expect.
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 60, 40, 0, 0, 0);
    // Expose events must be selected before the window is mapped. Otherwise the event could be
    // missed and XWindowEvent below would block forever. Drawing waits for that event because X
    // discards what is drawn into a window that is not viewable yet.
    XSelectInput(display, w, ExposureMask);
    XMapWindow(display, w);
    XEvent e;
    XWindowEvent(display, w, ExposureMask, &e); // mapped and viewable
    GC gc = XCreateGC(display, w, 0, nullptr);
    // The pixel value is 0xRRGGBB: 0x1e is red 30, 0x14 green 20 and 0x0a blue 10. Three different
    // values make a swapped channel show up.
    XSetForeground(display, gc, 0x1e140a);
    XFillRectangle(display, w, gc, 0, 0, 30, 40);
    XSetForeground(display, gc, 0xff0000);
    XFillRectangle(display, w, gc, 30, 0, 30, 40);
    XSetForeground(display, gc, 0xffffff);
    XDrawPoint(display, w, gc, 59, 39);
    XFreeGC(display, gc);
    // Returns once the server has carried out the drawing requests, so the pixels are there before
    // any capture starts. False keeps queued events.
    XSync(display, False);
    return w;
  }

  zib::test::TempHome home;
  zib::test::XvfbServer xvfb;
  Display* display = nullptr;
};

TEST_F(WindowCapture, WritesTheClientAreaAsOpaqueRgb) {
  const Window w = PaintedWindow();
  const std::string path = (home.Root() / "shot.png").string();
  ASSERT_TRUE(CaptureWindowToPng(display, w, path));
  int width = 0, height = 0, channels = 0;
  // The 4 makes the loader return four bytes per pixel whatever the file holds, while channels
  // reports the file's own count. The check for 4 below therefore proves that the PNG itself
  // stores alpha.
  stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(channels, 4);
  // Rows are tightly packed. For (59, 39) the offset is (39 * 60 + 59) * 4 = 9596, the last pixel
  // of the 9600 bytes.
  auto at = [&](int x, int y) { return rgba + (static_cast<size_t>(y) * width + x) * 4; };
  // The probes sit on both sides of the colour edge (x 29 and 30), in the first and last rows, and
  // on the white corner and its left neighbour, so a shift by one pixel in either direction fails.
  const struct {
    int x, y;
    uint8_t r, g, b;
  } probes[] = {{0, 0, 30, 20, 10},
                {29, 39, 30, 20, 10},
                {30, 0, 255, 0, 0},
                {58, 39, 255, 0, 0},
                {59, 39, 255, 255, 255}};
  for (const auto& p : probes) {
    const stbi_uc* px = at(p.x, p.y);
    EXPECT_EQ(px[0], p.r) << p.x << "," << p.y;
    EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
    EXPECT_EQ(px[2], p.b) << p.x << "," << p.y;
    EXPECT_EQ(px[3], 255) << p.x << "," << p.y;
  }
  stbi_image_free(rgba);
}

TEST_F(WindowCapture, ReplacesAnExistingFile) {
  const Window w = PaintedWindow();
  const std::filesystem::path path = home.Root() / "shot.png";
  { std::ofstream(path) << std::string(1 << 20, 'x'); }
  ASSERT_TRUE(CaptureWindowToPng(display, w, path.string()));
  // The old content is 1 MiB, while the raw image is only 9600 bytes. A file still that large
  // would mean the new data was written over the start of the old without truncating it.
  EXPECT_LT(std::filesystem::file_size(path), 1u << 20);
  int width = 0, height = 0, channels = 0;
  EXPECT_TRUE(stbi_info(path.c_str(), &width, &height, &channels));
}

TEST_F(WindowCapture, WritesOnlyARegularFile) {
  const Window w = PaintedWindow();
  const std::filesystem::path pipe = home.Root() / "pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // With a reader there, a writer that took the FIFO for a file would not even wait.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(CaptureWindowToPng(display, w, pipe.string()));
  char byte = 0;
  // A FIFO with no writer and nothing buffered reads as end of file, 0. A byte written by the
  // capture would give 1, and a writer still holding it open would give -1.
  EXPECT_EQ(read(reader, &byte, 1), 0) << "bytes went into the FIFO";
  close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "what is not ours is not removed";
}

// Xlib's default error handler exits the process on a protocol error such as a bad window, so
// reaching the end of this loop is itself part of what is tested.
TEST_F(WindowCapture, FailsWithoutEndingTheProgram) {
  const Window shown = PaintedWindow();
  const Window unmapped = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
  // The right edge is at 1000 + 60 = 1060 and the bottom at 740 + 40 = 780, so the window crosses
  // both screen edges.
  const Window offScreen = PaintedWindow(1000, 740); // partly beyond the 1024 x 768 screen
  XSync(display, False);
  const std::filesystem::path ok = home.Root() / "never.png";
  const struct {
    const char* what;
    Display* d;
    unsigned long w;
    std::string path;
  } cases[] = {
      {"no display", nullptr, shown, ok.string()},
      {"no window", display, 0, ok.string()},
      {"no path", display, shown, ""},
      {"a window that does not exist", display, 0x7ffffff0, ok.string()},
      {"an unmapped window", display, unmapped, ok.string()},
      {"a window partly off the screen", display, offScreen, ok.string()},
      {"a folder that does not exist", display, shown, (home.Root() / "missing" / "shot.png").string()},
      {"a path that names a folder", display, shown, home.Root().string()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CaptureWindowToPng(c.d, c.w, c.path)) << c.what;
    // Most cases share this one path, so it has to be absent after each of them; a leftover would
    // also hide which case created it.
    EXPECT_FALSE(std::filesystem::exists(ok)) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(home.Root() / "missing"));
  // The connection is still good afterwards.
  EXPECT_TRUE(CaptureWindowToPng(display, shown, ok.string()));
}

} // namespace
