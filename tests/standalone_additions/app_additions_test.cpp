// zib-app's own additions run as a user runs them, under a private X server: the timed
// screenshot, Save Screenshot with its messages answered through xdotool, the second start,
// and the start-up failure report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_close_request.h"
#include "tests/support/x11_find_window.h"
#include "tests/support/xvfb_server.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using zib::test::FindWindow;
using zib::test::ReadWholeFile;
using zib::test::WaitFor;
constexpr int EditorWidth = 296, EditorHeight = 711;
constexpr unsigned long UnlitDisplay = 0x040609;

// "Zib_screenshot_" followed by eight digits, '_', six digits and ".png".
bool IsScreenshotName(const std::string& name) {
  const std::string shape = "Zib_screenshot_dddddddd_dddddd.png";
  if (name.size() != shape.size())
    return false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i])
      return false;
  return true;
}

bool ExitedWith(int status, int code) {
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

bool LoadPng(const fs::path& path, Rgba& out) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
  if (!data)
    return false;
  out.pixels.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
  stbi_image_free(data);
  return true;
}

// Position of `w` in the root's stacking order, bottom first; -1 when it is not a child.
int StackingIndex(Display* d, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  int index = -1;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i)
      if (children[i] == w)
        index = static_cast<int>(i);
    if (children)
      XFree(children);
  }
  return index;
}

class AppAdditions : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    fs::create_directories(home.Root() / "config" / "Zib");
    // Settings that would reach for a JACK server that is not there: with I/O off nothing
    // may even try.
    std::ofstream(home.Root() / "config" / "Zib" / "settings.ini") << "audio_api=jack\nmidi_input=none\n";
    fs::create_directories(tmp);
    fs::create_directories(bin);
    // A desktop opener that only notes what it was asked to open.
    const fs::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    display = XOpenDisplay(xvfb.Display().c_str());
    ASSERT_NE(display, nullptr);
    // The program's windows come and go and change size while the test reads them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    app.Stop();
    if (display)
      XCloseDisplay(display);
  }

  std::vector<std::string> Environment() const {
    const char* path = std::getenv("PATH");
    return {"DISPLAY=" + xvfb.Display(), "XDG_RUNTIME_DIR=" + home.Root().string(), "TMPDIR=" + tmp.string(),
            "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
            "JACK_DEFAULT_SERVER=zib-none-" + std::to_string(getpid())};
  }

  bool StartApp(std::vector<std::string> args, zib::test::ChildProcess& process, const fs::path& log) {
    args.insert(args.begin(), ZIB_APP_PATH);
    return process.Start(args, Environment(), -1, log.string());
  }

  // Runs xdotool with the arguments against the test's display; its exit status.
  int Xdotool(const std::vector<std::string>& args) {
    zib::test::ChildProcess tool;
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    if (!tool.Start(all, {"DISPLAY=" + xvfb.Display()}, -1, (home.Root() / "xdotool.log").string()))
      return -1;
    return tool.Wait(std::chrono::milliseconds(30000));
  }

  Window WaitForWindow(const std::string& title) {
    Window w = 0;
    WaitFor([&] { return (w = FindWindow(display, title)) != 0 || !app.Running(); });
    return w;
  }

  // The window is `width` wide and its pixel at (x, y) is lit: the pedal drawn at that size.
  // (x, y) must lie outside any message box: the server may not report covered pixels.
  bool MainWindowShowsThePedalAt(Window w, int width, int x, int y) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, w, &attrs) || attrs.width != width)
      return false;
    XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return false; // the window changed size meanwhile
    const bool lit = (XGetPixel(image, 0, 0) & 0xffffff) != 0;
    XDestroyImage(image);
    return lit;
  }

  void SendCloseRequest(Window w) { zib::test::SendCloseRequest(display, w); }

  std::vector<fs::path> Screenshots() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(tmp))
      if (entry.path().extension() == ".png")
        found.push_back(entry.path());
    return found;
  }

  zib::test::TempHome home;
  zib::test::XvfbServer xvfb;
  Display* display = nullptr;
  zib::test::ChildProcess app;
  fs::path tmp = home.Root() / "tmp";
  fs::path bin = home.Root() / "bin";
  fs::path opened = home.Root() / "opened.txt";
  fs::path log = home.Root() / "zib-app.log";
};

// Body pixels of the shot must be the skin's own; inside the display most pixels are unlit.
void ExpectThePedal(const Rgba& shot) {
  Rgba face;
  ASSERT_TRUE(LoadPng(fs::path(std::getenv("ZIB_SOURCE_DIR")) / "resources" / "face.png", face));
  ASSERT_EQ(face.width, EditorWidth);
  for (const auto& [x, y] :
       {std::pair{20, 300}, std::pair{148, 560}, std::pair{270, 640}, std::pair{60, 40}}) {
    const uint8_t* s = shot.At(x, y);
    const uint8_t* f = face.At(x, y);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(s[c], f[c], 8) << "body pixel " << x << "," << y << " channel " << c;
    EXPECT_EQ(s[3], 255);
  }
  int unlit = 0, total = 0;
  for (int y = 86; y < 291; ++y)
    for (int x = 45; x < 250; ++x, ++total) {
      const uint8_t* p = shot.At(x, y);
      unlit += (static_cast<unsigned long>(p[0]) << 16 | p[1] << 8 | p[2]) == UnlitDisplay;
    }
  EXPECT_GT(unlit * 2, total) << unlit << " of " << total << " display pixels unlit";
}

} // namespace

TEST_F(AppAdditions, ScreenshotRunWritesThePedalAndEndsWithoutOpeningAudio) {
  const fs::path shot = home.Root() / "shot.png";
  ASSERT_TRUE(StartApp({"--screenshot", shot.string()}, app, log));
  const int status = app.Wait(std::chrono::milliseconds(60000));
  ASSERT_TRUE(ExitedWith(status, 0)) << status << "\n" << ReadWholeFile(log);
  Rgba image;
  ASSERT_TRUE(LoadPng(shot, image)) << ReadWholeFile(log);
  EXPECT_EQ(image.width, EditorWidth);
  EXPECT_EQ(image.height, EditorHeight);
  ExpectThePedal(image);
  // I/O off: no audio or MIDI set-up was tried, so nothing failed to open either.
  EXPECT_EQ(ReadWholeFile(log), "");
  EXPECT_FALSE(fs::exists(opened)) << "a screenshot run opens nothing";
}

TEST_F(AppAdditions, ScreenshotIntoAMissingFolderEndsNormallyWithoutAFile) {
  const fs::path shot = home.Root() / "missing" / "shot.png";
  ASSERT_TRUE(StartApp({"--screenshot", shot.string()}, app, log));
  const int status = app.Wait(std::chrono::milliseconds(60000));
  EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << ReadWholeFile(log);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(home.Root() / "missing"));
  EXPECT_EQ(ReadWholeFile(log), "") << "no message";
}

TEST_F(AppAdditions, FifosAtItsFilesHoldNeitherTheStartNorTheEnd) {
  // The settings file and the files of the data folder are FIFOs that nobody else opens.
  const fs::path settings = home.Root() / "config" / "Zib" / "settings.ini";
  const fs::path data = home.Root() / "data" / "Brimvale" / "Zib";
  fs::remove(settings);
  ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
  fs::create_directories(data);
  for (const char* name : {"zib-save.txt", "zib-save.txt.tmp", "update.txt", "update.txt.tmp"})
    ASSERT_EQ(mkfifo((data / name).c_str(), 0600), 0) << name;
  const fs::path shot = home.Root() / "shot.png";
  ASSERT_TRUE(StartApp({"--screenshot", shot.string()}, app, log));
  ASSERT_TRUE(ExitedWith(app.Wait(std::chrono::milliseconds(60000)), 0)) << ReadWholeFile(log);
  Rgba image;
  ASSERT_TRUE(LoadPng(shot, image)) << ReadWholeFile(log);
  EXPECT_EQ(image.width, EditorWidth);
  EXPECT_TRUE(fs::is_fifo(settings)) << "settings are only read";
  // The game's first values were saved at the end, past the stale FIFO in the way.
  EXPECT_TRUE(fs::is_regular_file(data / "zib-save.txt"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "zib-save.txt.tmp")));

  // A FIFO where the screenshot goes is no file to write: the run ends as after a failed
  // capture, and the FIFO stays.
  const fs::path pipe = home.Root() / "pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  zib::test::ChildProcess second;
  const fs::path secondLog = home.Root() / "second.log";
  ASSERT_TRUE(StartApp({"--screenshot", pipe.string()}, second, secondLog));
  EXPECT_TRUE(ExitedWith(second.Wait(std::chrono::milliseconds(60000)), 0)) << ReadWholeFile(secondLog);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(ReadWholeFile(secondLog), "");
}

TEST_F(AppAdditions, SaveScreenshotWritesTheTemporaryFolderAndAsksWhetherToOpenIt) {
  ASSERT_TRUE(StartApp({"--no-io"}, app, log));
  const Window main = WaitForWindow("Zib");
  ASSERT_NE(main, 0u) << ReadWholeFile(log);
  const std::string mainId = std::to_string(main);

  // First answer No, with a mouse click on its button.
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", mainId, "key", "ctrl+shift+s"}), 0);
  Window box = WaitForWindow("Screenshot Saved");
  ASSERT_NE(box, 0u) << ReadWholeFile(log);
  std::vector<fs::path> files = Screenshots();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(IsScreenshotName(files[0].filename().string())) << files[0];
  Rgba image;
  ASSERT_TRUE(LoadPng(files[0], image));
  EXPECT_EQ(image.width, EditorWidth);
  EXPECT_EQ(image.height, EditorHeight);
  ExpectThePedal(image);
  XWindowAttributes boxAttrs{};
  ASSERT_TRUE(XGetWindowAttributes(display, box, &boxAttrs));
  // No is the right-hand button, 22 pixels in from the right edge, in the bottom strip.
  ASSERT_EQ(Xdotool({"mousemove", "--window", std::to_string(box), std::to_string(boxAttrs.width - 22 - 44),
                     std::to_string(boxAttrs.height - 28), "click", "1"}),
            0);
  ASSERT_TRUE(WaitFor([&] { return FindWindow(display, "Screenshot Saved") == 0; })) << "the box stayed";
  EXPECT_TRUE(app.Running()) << ReadWholeFile(log);

  // Then Yes, the focused button, with the keyboard: the opener gets the file's full path.
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", mainId, "key", "ctrl+shift+s"}), 0);
  box = WaitForWindow("Screenshot Saved");
  ASSERT_NE(box, 0u) << ReadWholeFile(log);
  files = Screenshots();
  ASSERT_GE(files.size(), 1u);
  ASSERT_LE(files.size(), 2u); // the same name again when both fell in one second
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(box), "key", "Return"}), 0);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(opened) && !ReadWholeFile(opened).empty(); }))
      << ReadWholeFile(log);
  const std::string openedPaths = ReadWholeFile(opened);
  bool named = false;
  for (const fs::path& f : Screenshots())
    named |= openedPaths == f.string() + "\n";
  EXPECT_TRUE(named) << "opened: " << openedPaths << " (No must have opened nothing)";
  EXPECT_TRUE(WaitFor([&] { return FindWindow(display, "Screenshot Saved") == 0; }));
  EXPECT_TRUE(app.Running()) << ReadWholeFile(log);
  EXPECT_TRUE(ExitedWith(app.Stop(std::chrono::milliseconds(20000)), 0)) << ReadWholeFile(log);
}

TEST_F(AppAdditions, AFailedSaveSaysSoAndTheProgramGoesOn) {
  ASSERT_TRUE(StartApp({"--no-io"}, app, log));
  const Window main = WaitForWindow("Zib");
  ASSERT_NE(main, 0u) << ReadWholeFile(log);
  fs::remove_all(tmp); // the temporary folder is gone: the file cannot be written
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(main), "key", "ctrl+shift+s"}), 0);
  const Window box = WaitForWindow("Error");
  ASSERT_NE(box, 0u) << ReadWholeFile(log);
  EXPECT_EQ(FindWindow(display, "Screenshot Saved"), 0u);
  // The box is modal: a close request to the main window meanwhile is dropped, while the
  // pedal goes on drawing. The resize after the request proves the request was handled
  // (events of one connection arrive in order).
  SendCloseRequest(main);
  ASSERT_EQ(Xdotool({"windowsize", std::to_string(main), "148", "356"}), 0);
  EXPECT_TRUE(WaitFor([&] { return MainWindowShowsThePedalAt(main, 148, 20, 150); }))
      << "no repaint while modal";
  EXPECT_NE(FindWindow(display, "Error"), 0u);
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(box), "key", "Return"}), 0);
  EXPECT_TRUE(WaitFor([&] { return FindWindow(display, "Error") == 0; }));
  // Back in its own loop the program repaints, so it did not take the request as a close.
  ASSERT_EQ(Xdotool({"windowsize", std::to_string(main), "296", "711"}), 0);
  EXPECT_TRUE(WaitFor([&] { return MainWindowShowsThePedalAt(main, 296, 148, 612); })) << ReadWholeFile(log);
  EXPECT_TRUE(app.Running()) << ReadWholeFile(log);
  EXPECT_FALSE(fs::exists(opened));
  // Without the box, the same request ends the program normally.
  SendCloseRequest(main);
  EXPECT_TRUE(ExitedWith(app.Wait(std::chrono::milliseconds(30000)), 0)) << ReadWholeFile(log);
}

TEST_F(AppAdditions, ASecondStartRaisesTheRunningWindowAndEnds) {
  ASSERT_TRUE(StartApp({"--no-io"}, app, log));
  const Window main = WaitForWindow("Zib");
  ASSERT_NE(main, 0u) << ReadWholeFile(log);
  // A window of the test's own covers it.
  const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1024, 768, 0, 0, 0);
  XMapRaised(display, cover);
  XSync(display, False);
  ASSERT_GT(StackingIndex(display, cover), StackingIndex(display, main));

  zib::test::ChildProcess second;
  const fs::path secondLog = home.Root() / "second.log";
  const fs::path secondShot = home.Root() / "second.png";
  ASSERT_TRUE(StartApp({"--screenshot", secondShot.string()}, second, secondLog));
  EXPECT_TRUE(ExitedWith(second.Wait(std::chrono::milliseconds(30000)), 0)) << ReadWholeFile(secondLog);
  EXPECT_TRUE(WaitFor([&] { return StackingIndex(display, main) > StackingIndex(display, cover); }))
      << "the running window was not raised";
  EXPECT_FALSE(fs::exists(secondShot)) << "the second start's options had an effect";
  EXPECT_TRUE(app.Running()) << ReadWholeFile(log);
  EXPECT_TRUE(ExitedWith(app.Stop(std::chrono::milliseconds(20000)), 0)) << ReadWholeFile(log);

  // Once the first has ended, a new start runs on its own again.
  const fs::path shot = home.Root() / "after.png";
  ASSERT_TRUE(StartApp({"--screenshot", shot.string()}, second, secondLog));
  EXPECT_TRUE(ExitedWith(second.Wait(std::chrono::milliseconds(60000)), 0)) << ReadWholeFile(secondLog);
  EXPECT_TRUE(fs::exists(shot));
}

TEST_F(AppAdditions, ADataFolderThatCannotBeCreatedIsAFatalException) {
  // Tests run as root, so a folder below a regular file stands in for a read-only home.
  { std::ofstream(home.Root() / "file") << "x"; }
  std::vector<std::string> env = Environment();
  env.push_back("XDG_DATA_HOME=" + (home.Root() / "file" / "x").string());
  env.push_back("HOME=" + (home.Root() / "file" / "home").string());
  ASSERT_TRUE(app.Start({ZIB_APP_PATH, "--no-io"}, env, -1, log.string()));
  const int status = app.Wait(std::chrono::milliseconds(30000));
  EXPECT_TRUE(ExitedWith(status, 1)) << status << "\n" << ReadWholeFile(log);
  const std::string out = ReadWholeFile(log);
  EXPECT_EQ(out.rfind("Fatal exception: ", 0), 0u) << out;
  EXPECT_NE(out.find("Not a directory"), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  EXPECT_EQ(FindWindow(display, "Zib"), 0u) << "nothing is shown in a window";
}
