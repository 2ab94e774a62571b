#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/igraphics/x11_window.h"
#include "tests/framework/test_controls.h"
#include "tests/support/xvfb_server.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace iplug::igraphics;
using zib::test::ColorControl;
using zib::test::TestDelegate;

namespace {

constexpr IColor Red{255, 200, 0, 0};
constexpr IColor Blue{255, 0, 0, 200};

class X11WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    g = delegate.OpenEditor();
    back =
        static_cast<ColorControl*>(g->AttachControl(new ColorControl({0, 0, 100, 80}, Blue, &log, "back")));
    front =
        static_cast<ColorControl*>(g->AttachControl(new ColorControl({10, 10, 30, 30}, Red, &log, "front")));
  }
  void TearDown() override {
    window.Close();
    if (probe)
      XCloseDisplay(probe);
  }

  // The window's pixel as the X server holds it, 0xRRGGBB; -1 when it cannot be read.
  long ServerPixel(Window w, int x, int y) {
    XSync(probe, False);
    XImage* image = XGetImage(probe, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return -1;
    const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffff);
    XDestroyImage(image);
    return pixel;
  }

  // Runs the window's loop steps until the server shows `rgb` at (x, y), for up to 20 s.
  bool WaitForPixel(int x, int y, long rgb) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      window.PumpEvents();
      window.Tick();
      if (ServerPixel(window.GetWindowId(), x, y) == rgb)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void SendButton(int type, int x, int y) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.window = window.GetWindowId();
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(probe, window.GetWindowId(), False, 0, &e);
    XFlush(probe);
  }

  // Pumps the window until `count` presses and releases arrived, for up to 20 s; the pointer's
  // own crossing events are left out.
  bool WaitForEvents(size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      window.PumpEvents();
      clicks.clear();
      for (const std::string& e : log) {
        if (e.find(" down ") != std::string::npos || e.find(" up ") != std::string::npos)
          clicks.push_back(e);
      }
      if (clicks.size() >= count)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::vector<std::string> clicks;

  zib::test::XvfbServer xvfb;
  Display* probe = nullptr;
  TestDelegate delegate{100, 80, 2.0f};
  IGraphics* g = nullptr;
  ColorControl* back = nullptr;
  ColorControl* front = nullptr;
  std::vector<std::string> log;
  X11Window window;
};

} // namespace

TEST_F(X11WindowTest, TopLevelWindowShowsTheEditorAndRepaintsOnlyWhatChanged) {
  std::string error;
  ASSERT_TRUE(window.Open(*g, 0, "Zib", error)) << error;
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(probe, window.GetWindowId(), &name));
  EXPECT_STREQ(name, "Zib");
  XFree(name);
  XWindowAttributes attrs;
  XGetWindowAttributes(probe, window.GetWindowId(), &attrs);
  EXPECT_EQ(attrs.width, 200);
  EXPECT_EQ(attrs.height, 160);

  ASSERT_TRUE(WaitForPixel(40, 40, 0xc80000)) << "front control at scale 2";
  EXPECT_EQ(ServerPixel(window.GetWindowId(), 150, 100), 0x0000c8);

  const int backDraws = back->draws, frontDraws = front->draws;
  for (int i = 0; i < 10; ++i)
    window.Tick();
  EXPECT_EQ(back->draws, backDraws) << "an idle window draws nothing";
  EXPECT_EQ(front->draws, frontDraws);

  front->color = Blue;
  front->SetDirty();
  ASSERT_TRUE(WaitForPixel(40, 40, 0x0000c8));
}

TEST_F(X11WindowTest, PointerEventsArriveInDesignCoordinates) {
  std::string error;
  ASSERT_TRUE(window.Open(*g, 0, "Zib", error)) << error;
  ASSERT_TRUE(WaitForPixel(40, 40, 0xc80000));
  log.clear();
  SendButton(ButtonPress, 40, 30);
  SendButton(ButtonRelease, 150, 100);
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(clicks[0], "front down 20,15");
  EXPECT_EQ(clicks[1], "front up 75,50");
}

TEST_F(X11WindowTest, ChildWindowLivesInsideTheHostsWindowAndIsDrivenByItsLoop) {
  const Window host = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 400, 300, 0, 0, 0);
  XMapWindow(probe, host);
  XSync(probe, False);
  g->SetSurroundColor(IColor{255, 0x10, 0x20, 0x30});
  std::string error;
  ASSERT_TRUE(window.Open(*g, host, nullptr, error)) << error;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  ASSERT_TRUE(XQueryTree(probe, window.GetWindowId(), &root, &parent, &children, &n));
  if (children)
    XFree(children);
  EXPECT_EQ(parent, host);
  EXPECT_GE(window.GetConnectionFd(), 0);
  // The host's window is the editor's area: the child fills it and the 200 x 160 design sits
  // centred, at (100, 70), on the surround colour.
  XWindowAttributes attrs;
  ASSERT_TRUE(XGetWindowAttributes(probe, window.GetWindowId(), &attrs));
  EXPECT_EQ(attrs.width, 400);
  EXPECT_EQ(attrs.height, 300);
  ASSERT_TRUE(WaitForPixel(100 + 40, 70 + 40, 0xc80000));
  EXPECT_EQ(ServerPixel(window.GetWindowId(), 50, 150), 0x102030) << "left of the design";
  EXPECT_EQ(ServerPixel(window.GetWindowId(), 200, 20), 0x102030) << "above the design";
  log.clear();
  SendButton(ButtonPress, 100 + 40, 70 + 30);
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(clicks[0], "front down 20,15");

  // The host widens its window: the child follows and the design moves to the new centre.
  XResizeWindow(probe, host, 500, 300);
  XSync(probe, False);
  ASSERT_TRUE(WaitForPixel(150 + 40, 70 + 40, 0xc80000));
  ASSERT_TRUE(XGetWindowAttributes(probe, window.GetWindowId(), &attrs));
  EXPECT_EQ(attrs.width, 500);
  EXPECT_EQ(ServerPixel(window.GetWindowId(), 120, 150), 0x102030);
  // Narrower than the design, it leaves the design whole at its scale (the host clips it).
  XResizeWindow(probe, host, 150, 300);
  XSync(probe, False);
  ASSERT_TRUE(WaitForPixel(40, 70 + 40, 0xc80000));
  ASSERT_TRUE(XGetWindowAttributes(probe, window.GetWindowId(), &attrs));
  EXPECT_EQ(attrs.width, 200);
  EXPECT_EQ(attrs.height, 300);
  window.Close();
  XDestroyWindow(probe, host);
}

// A control that shows whatever "frame" another thread published last, as the display does.
class FrameControl : public ColorControl {
public:
  using ColorControl::ColorControl;
  bool IsDirty() override { return published.load() != shownFrame || ColorControl::IsDirty(); }
  void Draw(IGraphics& g) override {
    shownFrame = published.load();
    color = shownFrame % 2 ? Blue : Red;
    ColorControl::Draw(g);
  }
  std::atomic<int> published{0};
  int shownFrame = 0;
};

TEST_F(X11WindowTest, TheLoopSleepsUntilAFrameIsPublishedAndThenShowsIt) {
  g->RemoveAllControls();
  auto* frame = static_cast<FrameControl*>(g->AttachControl(new FrameControl({0, 0, 100, 80}, Red)));
  std::string error;
  ASSERT_TRUE(window.Open(*g, 0, "Zib", error)) << error;
  const Window id = window.GetWindowId();
  zib::platform::WakeSignal& wake = g->GetWakeSignal();
  // The loop's counts, copied on its own thread at the end of every round.
  std::atomic<uint64_t> rounds{0}, paints{0}, sent{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> ok{true};
  std::string failure;
  std::thread publisher([&] {
    const auto fail = [&](const char* what) {
      failure = what;
      ok = false;
    };
    const auto waitFor = [&](long rgb) {
      for (int i = 0; i < 2000; ++i) {
        if (ServerPixel(id, 50, 40) == rgb)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return false;
    };
    if (!waitFor(0xc80000))
      fail("the first frame never showed");
    // Let the start-up's events settle, then watch an idle window for a while: nothing may
    // wake it, so its counts stand still.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t idleRounds = rounds.load(), idlePaints = paints.load(), idleSent = sent.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    if (rounds.load() != idleRounds || paints.load() != idlePaints || sent.load() != idleSent)
      fail("an idle window ran rounds, painted or sent images");
    // A published frame wakes it and reaches the server.
    frame->published.store(1);
    wake.Notify();
    if (!waitFor(0x0000c8))
      fail("the published frame never reached the screen");
    // The counts are copied at the end of the round that showed it.
    for (int i = 0; i < 2000 && paints.load() == idlePaints; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (paints.load() != idlePaints + 1 || sent.load() != idleSent + 1)
      fail("one published frame is one repaint and one image");
    stop = true;
    wake.Notify();
  });
  window.RunUntilClosed(
      [&] {
        const X11Window::LoopCounts& c = window.GetLoopCounts();
        rounds = c.rounds;
        paints = c.paints;
        sent = c.imagesSent;
        return IControl::NoDeadline;
      },
      &stop);
  publisher.join();
  EXPECT_TRUE(ok.load()) << failure;
}

TEST_F(X11WindowTest, AControlsDeadlineWakesTheLoopWithoutAnyEvent) {
  std::string error;
  ASSERT_TRUE(window.Open(*g, 0, "Zib", error)) << error;
  int idleRounds = 0;
  std::atomic<bool> stop{false};
  // An idle callback that asks for the next round 5 ms later, eight times over: only the timer
  // can bring those rounds, since nothing else happens.
  int64_t next = 0;
  window.RunUntilClosed(
      [&] {
        if (++idleRounds >= 8)
          stop = true;
        next = SteadyNowNs() + 5'000'000;
        return next;
      },
      &stop);
  EXPECT_GE(idleRounds, 8);
}

TEST(VirtualKeyTest, KeysymsMapToWindowsKeyCodes) {
  struct Case {
    unsigned long keysym;
    int vk;
  };
  const Case cases[] = {{'a', 'A'},   {'A', 'A'}, {'m', 'M'},   {'7', '7'},    {0xff51, 37}, {0xff53, 39},
                        {0xff1b, 27}, {' ', 32},  {0xff0d, 13}, {0xffbe, 112}, {0xfe03, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}
