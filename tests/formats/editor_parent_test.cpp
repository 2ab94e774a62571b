// Each module's editor under a host whose window goes wrong: a parent id that names no window,
// a parent the host destroys while the editor is inside it. The modules are loaded into this
// process as a host loads them. An X error they cause must reach neither Xlib's default handler
// (which ends the process) nor the host's own, the host's handler is the one in place after
// every call, and a refused attach leaves nothing behind: no window, no timer or descriptor
// with the host, no connection. And a host window wider than the pedal, filled by the editor,
// and one of the pedal's size, in which Space opens the still MENU.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "still_menu.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"
#include "vst3_host_frame.h"
// Last: Xlib defines macros such as None and Bool.
#include "parent_window.h"

namespace zib::test {
namespace {

// The host's own error handler: counts what reaches it.
int hostErrors = 0;
int CountingHandler(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}

XErrorHandler CurrentHandler() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return current;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir))
      count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

enum class Outcome { Attached, Refused, Other };

// A format's editor as a host drives it: attach to a parent, run the host's loop, detach.
class EditorHost {
public:
  virtual ~EditorHost() = default;
  virtual const char* Name() const = 0;
  virtual bool Ready() const = 0;
  virtual Outcome Attach(unsigned long parent) = 0;
  virtual void Detach() = 0;
  // Timers and descriptors the editor has with the host.
  virtual size_t Registered() const = 0;
  virtual void Pump(std::chrono::milliseconds duration) = 0;
};

class ClapEditorHost final : public EditorHost {
public:
  ClapEditorHost() {
    if (!clap.module.IsLoaded() || !clap.entry->init(ClapModulePath()))
      return;
    initialised = true;
    const clap_plugin_factory* factory = clap.Factory();
    plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
    if (!plugin || !plugin->init(plugin))
      return;
    gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    if (gui && !gui->create(plugin, CLAP_WINDOW_API_X11, false))
      gui = nullptr;
  }
  ~ClapEditorHost() override {
    if (gui)
      gui->destroy(plugin);
    if (plugin)
      plugin->destroy(plugin);
    if (initialised)
      clap.entry->deinit();
  }
  const char* Name() const override { return "CLAP"; }
  bool Ready() const override { return gui != nullptr; }
  Outcome Attach(unsigned long parent) override {
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    return gui->set_parent(plugin, &window) ? Outcome::Attached : Outcome::Refused;
  }
  // Destroying the gui is how a CLAP host takes the editor out of its window; a new one is made
  // for the next attach.
  void Detach() override {
    gui->destroy(plugin);
    if (!gui->create(plugin, CLAP_WINDOW_API_X11, false))
      gui = nullptr;
  }
  size_t Registered() const override { return host.timers.size() + host.fds.size(); }
  void Pump(std::chrono::milliseconds duration) override { host.Pump(plugin, duration); }

private:
  ClapModule clap;
  ClapTestHost host;
  bool initialised = false;
  const clap_plugin* plugin = nullptr;
  const clap_plugin_gui* gui = nullptr;
};

class Vst3EditorHost final : public EditorHost {
public:
  Vst3EditorHost() {
    if (!vst.module.IsLoaded() || !vst.moduleEntry(nullptr))
      return;
    entered = true;
    plug = std::make_unique<Vst3Instance>(vst);
    if (!plug->IsComplete() || plug->component->initialize(nullptr) != vst3::kResultOk)
      return;
    initialised = true;
    view = plug->controller->createView(vst3::kViewTypeEditor);
    if (view)
      view->setFrame(&frame);
  }
  ~Vst3EditorHost() override {
    if (view)
      view->release();
    if (initialised)
      plug->component->terminate();
    plug.reset();
    if (entered)
      vst.moduleExit();
  }
  const char* Name() const override { return "VST3"; }
  bool Ready() const override { return view != nullptr; }
  Outcome Attach(unsigned long parent) override {
    const vst3::tresult result =
        view->attached(reinterpret_cast<void*>(parent), vst3::kPlatformTypeX11EmbedWindowID);
    return result == vst3::kResultOk      ? Outcome::Attached
           : result == vst3::kResultFalse ? Outcome::Refused
                                          : Outcome::Other;
  }
  void Detach() override { view->removed(); }
  size_t Registered() const override { return frame.handlers.size() + frame.timers.size(); }
  void Pump(std::chrono::milliseconds duration) override { frame.Pump(duration); }

private:
  Vst3Module vst;
  bool entered = false;
  bool initialised = false;
  std::unique_ptr<Vst3Instance> plug;
  HostFrame frame;
  vst3::IPlugView* view = nullptr;
};

std::unique_ptr<EditorHost> MakeHost(int format) {
  if (format == 0)
    return std::make_unique<ClapEditorHost>();
  return std::make_unique<Vst3EditorHost>();
}

class EditorParentTest : public ::testing::Test {
protected:
  TempHome home;
  ParentWindow parent;

  void SetUp() override { ASSERT_TRUE(parent.Open()) << "Xvfb did not start"; }
  void TearDown() override { XSetErrorHandler(nullptr); }

  // The host's two kinds of handler: Xlib's default one, which ends the process on any error,
  // and one of its own.
  struct HandlerRow {
    const char* what;
    XErrorHandler handler;
  };
  static constexpr HandlerRow Handlers[] = {{"Xlib's default handler", nullptr},
                                            {"the host's own handler", &CountingHandler}};

  // The editor works in a good parent afterwards: one child window, showing the pedal.
  void ExpectAGoodAttach(EditorHost& host) {
    ASSERT_EQ(host.Attach(parent.Id()), Outcome::Attached);
    const auto children = parent.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(host.Registered(), 1u); // the window's one descriptor; it needs no timer
    bool shown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shown && std::chrono::steady_clock::now() < until) {
      host.Pump(std::chrono::milliseconds(30));
      shown = parent.Colours(children[0], PedalArea).size() >= 8;
    }
    EXPECT_TRUE(shown) << "the editor never showed the pedal";
    host.Detach();
    EXPECT_EQ(host.Registered(), 0u);
    EXPECT_TRUE(parent.Children().empty());
  }
};

TEST_F(EditorParentTest, AParentThatDoesNotExistIsRefusedAndTheHostLivesOn) {
  for (int format = 0; format < 2; ++format) {
    for (const HandlerRow& row : Handlers) {
      auto host = MakeHost(format);
      SCOPED_TRACE(std::string(host->Name()) + " under " + row.what);
      ASSERT_TRUE(host->Ready());
      // A window id of the host's that names nothing any more.
      const unsigned long gone = parent.MakeWindow();
      parent.DestroyWindow(gone);
      XSetErrorHandler(row.handler);
      const XErrorHandler hosts = CurrentHandler();
      hostErrors = 0;
      const size_t windows = parent.WindowCount();
      const int descriptors = OpenDescriptors();

      EXPECT_EQ(host->Attach(gone), Outcome::Refused);
      EXPECT_EQ(CurrentHandler(), hosts);
      EXPECT_EQ(hostErrors, 0);
      EXPECT_EQ(host->Registered(), 0u);
      EXPECT_EQ(parent.WindowCount(), windows);
      EXPECT_EQ(OpenDescriptors(), descriptors); // the editor's connection is closed again
      host->Pump(std::chrono::milliseconds(50));

      ExpectAGoodAttach(*host);
      EXPECT_EQ(CurrentHandler(), hosts);
      EXPECT_EQ(hostErrors, 0);
    }
  }
}

// Hosts often destroy the window they gave the editor before they detach it, and the server
// destroys the editor's window with it.
TEST_F(EditorParentTest, AParentTheHostDestroysFirstEndsNothing) {
  struct LoopRow {
    const char* what;
    std::chrono::milliseconds before;
  };
  const LoopRow loops[] = {{"detached at once", std::chrono::milliseconds(0)},
                           {"detached after the loop ran", std::chrono::milliseconds(100)}};
  for (int format = 0; format < 2; ++format) {
    for (const HandlerRow& row : Handlers) {
      for (const LoopRow& loop : loops) {
        auto host = MakeHost(format);
        SCOPED_TRACE(std::string(host->Name()) + " under " + row.what + ", " + loop.what);
        ASSERT_TRUE(host->Ready());
        XSetErrorHandler(row.handler);
        const XErrorHandler hosts = CurrentHandler();
        hostErrors = 0;
        const unsigned long doomed = parent.MakeWindow();
        ASSERT_EQ(host->Attach(doomed), Outcome::Attached);
        host->Pump(std::chrono::milliseconds(30));
        parent.DestroyWindow(doomed);
        if (loop.before.count())
          host->Pump(loop.before);
        host->Detach();
        EXPECT_EQ(host->Registered(), 0u);
        EXPECT_EQ(CurrentHandler(), hosts);
        EXPECT_EQ(hostErrors, 0);
        ExpectAGoodAttach(*host);
      }
    }
  }
}

// A host window wider than the pedal (392 x 711, a host that sizes it to its toolbar) is
// filled by either format's editor: the pedal centred, the pedal's surround colour beside it,
// as the host's window shows it.
TEST_F(EditorParentTest, AHostWindowWiderThanThePedalIsFilled) {
  constexpr unsigned long Surround = 0x262a2e;
  constexpr ParentWindow::Region LeftBand{0, 0, 48, 711}, RightBand{344, 0, 48, 711},
      Pedal{48, 300, 296, 400};
  for (int format = 0; format < 2; ++format) {
    auto host = MakeHost(format);
    SCOPED_TRACE(host->Name());
    ASSERT_TRUE(host->Ready());
    const unsigned long wide = parent.MakeWindow(392, 711);
    ASSERT_EQ(host->Attach(wide), Outcome::Attached);
    bool filled = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!filled && std::chrono::steady_clock::now() < until) {
      host->Pump(std::chrono::milliseconds(30));
      filled = parent.Colours(wide, LeftBand) == std::set<unsigned long>{Surround} &&
               parent.Colours(wide, RightBand) == std::set<unsigned long>{Surround} &&
               parent.Colours(wide, Pedal).size() >= 8;
    }
    EXPECT_TRUE(filled);
    host->Detach();
    parent.DestroyWindow(wide);
  }
}

// In a host window of the pedal's size, Space held opens the MENU, which holds still: the
// picture that the Windows build's editor shows there too (compared by
// editor_pixels_against_linux.sh when it asks for the pixels).
TEST_F(EditorParentTest, SpaceOpensTheStillMenuInAWindowOfThePedalsSize) {
  constexpr int Width = 296, Height = 711;
  for (int format = 0; format < 2; ++format) {
    auto host = MakeHost(format);
    SCOPED_TRACE(host->Name());
    ASSERT_TRUE(host->Ready());
    const unsigned long window = parent.MakeWindow(Width, Height);
    ASSERT_EQ(host->Attach(window), Outcome::Attached);
    const auto children = parent.Children(window);
    ASSERT_EQ(children.size(), 1u);
    // The pedal painted first, as a host shows it before anyone presses a key: the press then
    // repaints the buttons alone, as in the Windows build's case. (A button repainted alone
    // can differ by one level in a few antialiased pixels of its ring from one painted with
    // the whole window.)
    bool shown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shown && std::chrono::steady_clock::now() < until) {
      host->Pump(std::chrono::milliseconds(30));
      shown = parent.Colours(window, {0, 330, Width, 380}).size() >= 8;
    }
    ASSERT_TRUE(shown) << "the editor never showed the pedal";
    std::vector<uint32_t> menu;
    EXPECT_TRUE(OpenTheStillMenu({[&](std::chrono::milliseconds d) { host->Pump(d); },
                                  [&](bool down) { parent.SendKey(children[0], XK_space, down); },
                                  [&] { return parent.Pixels(window, Width, Height); }},
                                 menu))
        << "the MENU did not open and hold still";
    EXPECT_TRUE(WritePixelsWhenAsked(host->Name(), Width, Height, menu));
    host->Detach();
    parent.DestroyWindow(window);
  }
}

} // namespace
} // namespace zib::test
