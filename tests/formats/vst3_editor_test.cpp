// The VST3 editor view embedded in a parent window of our own under Xvfb and driven by our
// run loop: it attaches, shows the pedal and the display, takes keys, detaches and attaches
// again. Built in process with the VST3 variant of Zib so the game's buttons can be read.
#include <gtest/gtest.h>

#include <thread>

#include "parent_window.h"
#include "plugin/zib_plugin.h"
#include "tests/support/module_loader.h"
#include "tests/support/temp_home.h"
#include "vst3_host_frame.h"

namespace zib::test {
namespace {

using namespace vst3;

class Vst3EditorTest : public ::testing::Test {
protected:
  TempHome home;
  ParentWindow parent;
  HostFrame frame;
  Zib* zib = nullptr;

  void SetUp() override {
    ASSERT_TRUE(parent.Open()) << "Xvfb did not start";
    zib = new Zib(iplug::InstanceInfo{});
    ASSERT_EQ(static_cast<IComponent*>(zib)->initialize(nullptr), kResultOk);
  }
  void TearDown() override {
    if (zib) {
      static_cast<IComponent*>(zib)->terminate();
      static_cast<IAudioProcessor*>(zib)->release();
    }
  }

  IPlugView* CreateView() { return static_cast<IEditController*>(zib)->createView(kViewTypeEditor); }

  // Pumps the run loop until the editor's window shows the pedal and a lit display (20 s at most).
  bool WaitForEditorPixels(Window editor) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      frame.Pump(std::chrono::milliseconds(30));
      if (parent.Colours(editor, PedalArea).size() >= 8 && parent.Colours(editor, DisplayArea).size() >= 2)
        return true;
    }
    return false;
  }
};

TEST_F(Vst3EditorTest, ViewEmbedsShowsTheEditorAndTakesKeys) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(static_cast<IEditController*>(zib)->createView("nothing"), nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.Width(), 296);
  EXPECT_EQ(size.Height(), 711);
  EXPECT_EQ(view->canResize(), kResultFalse);

  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first attach" : "attached again");
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(frame.handlers.size(), 1u);
    // No timer: the one descriptor wakes the editor for input, frames and its deadlines.
    EXPECT_TRUE(frame.timers.empty());
    const auto children = parent.Children();
    ASSERT_EQ(children.size(), 1u);
    int w = 0, h = 0;
    ASSERT_TRUE(parent.Size(children[0], w, h));
    EXPECT_EQ(w, 400) << "the host's whole window";
    EXPECT_EQ(h, 800);
    EXPECT_TRUE(WaitForEditorPixels(children[0]));

    // The A key as a host passes it to the view presses the game's A button.
    EXPECT_FALSE(zib->GetEngine()->IsButtonDown(0));
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultTrue);
    EXPECT_TRUE(zib->GetEngine()->IsButtonDown(0));
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultTrue);
    EXPECT_FALSE(zib->GetEngine()->IsButtonDown(0));
    EXPECT_EQ(view->onKeyDown(u'q', 0, 0), kResultFalse); // not the pedal's: the host keeps it

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(parent.Children().empty());
  }
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(Vst3EditorTest, AttachWithoutARunLoopIsRefused) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
  frame.offerRunLoop = false;
  view->setFrame(&frame);
  EXPECT_NE(view->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_TRUE(parent.Children().empty());
  frame.offerRunLoop = true;
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
  // A second view cannot show the same editor while the first one does.
  IPlugView* second = CreateView();
  second->setFrame(&frame);
  EXPECT_NE(second->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
  second->release();
  // Releasing an attached view takes its window down with it.
  view->release();
  EXPECT_TRUE(parent.Children().empty());
  EXPECT_TRUE(frame.timers.empty());
}

// A host that gives the view an area wider than the pedal (one that sizes it to its own
// toolbar, 392 x 711) sees the area filled: the pedal centred, the surround colour beside it,
// read back from the host's window. Rows: the host's window is wide at the attach, the host
// widens it later, the host says so with onSize first.
TEST_F(Vst3EditorTest, AHostAreaWiderThanThePedalIsFilled) {
  enum class How { WideAtAttach, WidenedLater, OnSizeFirst };
  const struct {
    const char* what;
    How how;
  } rows[] = {{"a 392 x 711 window at the attach", How::WideAtAttach},
              {"a pedal-sized window the host widens", How::WidenedLater},
              {"onSize 392 x 711, then the host widens its window", How::OnSizeFirst}};
  constexpr unsigned long Surround = 0x262a2e;
  constexpr ParentWindow::Region LeftBand{0, 0, 48, 711}, RightBand{344, 0, 48, 711},
      Pedal{48, 300, 296, 400};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    IPlugView* view = CreateView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    const unsigned long host = parent.MakeWindow(row.how == How::WideAtAttach ? 392 : 296, 711);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host), kPlatformTypeX11EmbedWindowID), kResultOk);
    if (row.how == How::OnSizeFirst) {
      ViewRect area{0, 0, 392, 711};
      EXPECT_EQ(view->onSize(&area), kResultOk);
      frame.Pump(std::chrono::milliseconds(100));
    }
    if (row.how != How::WideAtAttach)
      parent.ResizeWindow(host, 392, 711);
    bool filled = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!filled && std::chrono::steady_clock::now() < until) {
      frame.Pump(std::chrono::milliseconds(30));
      filled = parent.Colours(host, LeftBand) == std::set<unsigned long>{Surround} &&
               parent.Colours(host, RightBand) == std::set<unsigned long>{Surround} &&
               parent.Colours(host, Pedal).size() >= 8;
    }
    EXPECT_TRUE(filled) << "left of the pedal " << parent.Colours(host, LeftBand).size() << " colours, right "
                        << parent.Colours(host, RightBand).size();
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.Width(), 296) << "the view still asks for the pedal's size";
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    parent.DestroyWindow(host);
  }
}

// Whatever size a host reports, the editor's window (and the surface behind it) stays within
// 4096 pixels a side.
TEST_F(Vst3EditorTest, AnAbsurdHostAreaIsFilledOnlySoFar) {
  IPlugView* view = CreateView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent.Id()), kPlatformTypeX11EmbedWindowID), kResultOk);
  ViewRect absurd{0, 0, 1 << 30, 1 << 30};
  EXPECT_EQ(view->onSize(&absurd), kResultOk);
  ViewRect negative{0, 0, -5, 10};
  EXPECT_EQ(view->onSize(&negative), kInvalidArgument);
  int w = 0, h = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    frame.Pump(std::chrono::milliseconds(30));
    const auto children = parent.Children();
    ASSERT_EQ(children.size(), 1u);
    ASSERT_TRUE(parent.Size(children[0], w, h));
  } while (w != 4096 && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(w, 4096);
  EXPECT_EQ(h, 4096);
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->release(), 0u);
}

} // namespace
} // namespace zib::test
