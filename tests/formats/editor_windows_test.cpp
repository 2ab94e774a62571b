// Each module's editor as a Windows host shows it: a child of the host's window (the CLAP gui
// with the win32 API, the VST3 view of type HWND) painted with the pedal, a key sent to it
// reaching the engine, the still MENU that Space opens, and nothing left behind when it is
// taken away. The modules are loaded into this process as a host loads them; run under Wine on
// a private X server (run_with_display_under_wine.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/vst3/vst3_plug_view.h"
#include "still_menu.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace zib::test {
namespace {

using namespace vst3;

constexpr int PedalWidth = 296;
constexpr int PedalHeight = 711;
// The Menu button's cap in the pedal's pixels.
constexpr RECT MenuButtonArea = {128, 372, 168, 412};

// The host's top-level window, in which the editor is embedded.
class HostWindow {
public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZibTestHostWindow";
    RegisterClassW(&wc); // a second registration fails harmlessly
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"Zib test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           PedalWidth + 100, PedalHeight + 100, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow() {
    if (hwnd)
      DestroyWindow(hwnd);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Child() const { return GetWindow(hwnd, GW_CHILD); }
  HWND hwnd = nullptr;
};

// The host's message loop for a while, as a host's main thread runs it.
void Pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < end);
}

// The window's client pixels as 0x00RRGGBB, read back as the window prints itself.
std::vector<uint32_t> Pixels(HWND window, int& width, int& height) {
  RECT client{};
  GetClientRect(window, &client);
  width = client.right;
  height = client.bottom;
  std::vector<uint32_t> pixels;
  if (width <= 0 || height <= 0)
    return pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& v : pixels)
      v &= 0x00FFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<uint32_t> AreaPixels(HWND window, const RECT& r) {
  int width = 0, height = 0;
  const std::vector<uint32_t> all = Pixels(window, width, height);
  std::vector<uint32_t> area;
  if (width < r.right || height < r.bottom)
    return area;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      area.push_back(all[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
  return area;
}

// A format's editor as a Windows host drives it.
struct EditorCase {
  const char* name;
  // Embeds the editor in `parent`; false when the module refused.
  std::function<bool(HWND parent)> attach;
  std::function<void()> detach;
};

void ExpectTheEditorWorksIn(const EditorCase& editor) {
  SCOPED_TRACE(editor.name);
  HostWindow host;
  ASSERT_NE(host.hwnd, nullptr);
  ASSERT_TRUE(editor.attach(host.hwnd));
  const HWND child = host.Child();
  ASSERT_NE(child, nullptr) << "no child window in the host's window";
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, PedalWidth);
  EXPECT_EQ(client.bottom, PedalHeight);

  // The pedal is painted: many colours, not one fill.
  Pump(std::chrono::milliseconds(300));
  int width = 0, height = 0;
  const std::vector<uint32_t> shown = Pixels(child, width, height);
  ASSERT_EQ(shown.size(), static_cast<size_t>(PedalWidth) * PedalHeight);
  size_t differentFromFirst = 0;
  for (uint32_t v : shown)
    differentFromFirst += v != shown[0];
  EXPECT_GT(differentFromFirst, shown.size() / 4) << "the window shows no pedal";

  // M held down reaches the engine: the Menu button, drawn from the engine's held state, sinks
  // while the key is down and comes back when it is let go.
  const std::vector<uint32_t> before = AreaPixels(child, MenuButtonArea);
  ASSERT_FALSE(before.empty());
  SendMessageW(child, WM_KEYDOWN, 'M', 1);
  Pump(std::chrono::milliseconds(300));
  const std::vector<uint32_t> held = AreaPixels(child, MenuButtonArea);
  EXPECT_NE(held, before) << "the M key did not reach the engine";
  SendMessageW(child, WM_KEYUP, 'M', static_cast<LPARAM>(1u | (1u << 30) | (1u << 31)));
  Pump(std::chrono::milliseconds(300));
  EXPECT_EQ(AreaPixels(child, MenuButtonArea), before) << "the Menu button did not come back";

  // Space held opens the MENU, which holds still: the picture that the Linux build's editor
  // shows there too (compared by editor_pixels_against_linux.sh when it asks for the pixels).
  std::vector<uint32_t> menu;
  EXPECT_TRUE(OpenTheStillMenu({[](std::chrono::milliseconds d) { Pump(d); },
                                [&](bool down) {
                                  SendMessageW(child, down ? WM_KEYDOWN : WM_KEYUP, VK_SPACE,
                                               down ? 1 : static_cast<LPARAM>(1u | (1u << 30) | (1u << 31)));
                                },
                                [&] {
                                  int w = 0, h = 0;
                                  return Pixels(child, w, h);
                                }},
                               menu))
      << "the MENU did not open and hold still";
  EXPECT_TRUE(WritePixelsWhenAsked(editor.name, PedalWidth, PedalHeight, menu));

  editor.detach();
  Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(host.Child(), nullptr) << "the editor's window outlived its removal";
}

class WindowsEditorTest : public ::testing::Test {
protected:
  TempHome home;
};

TEST_F(WindowsEditorTest, ClapGuiIsAChildOfTheHostsWindowAndTakesKeys) {
  ClapModule clap;
  ASSERT_TRUE(clap.module.IsLoaded()) << clap.module.Error();
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  ClapTestHost clapHost;
  const clap_plugin_factory* factory = clap.Factory();
  const clap_plugin* plugin = factory->create_plugin(factory, clapHost.Record(), "com.Brimvale.Zib");
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(plugin->init(plugin));
  const auto* gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
  ASSERT_NE(gui, nullptr);
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
  EXPECT_STREQ(api, CLAP_WINDOW_API_WIN32);
  EXPECT_FALSE(floating);
  EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));

  ExpectTheEditorWorksIn({"CLAP",
                          [&](HWND parent) {
                            if (!gui->create(plugin, CLAP_WINDOW_API_WIN32, false))
                              return false;
                            clap_window window{};
                            window.api = CLAP_WINDOW_API_WIN32;
                            window.win32 = parent;
                            return gui->set_parent(plugin, &window) && gui->show(plugin);
                          },
                          [&] { gui->destroy(plugin); }});
  plugin->destroy(plugin);
  clap.entry->deinit();
}

TEST_F(WindowsEditorTest, Vst3ViewIsAChildOfTheHostsWindowAndTakesKeys) {
  Vst3Module vst;
  ASSERT_TRUE(vst.module.IsLoaded()) << vst.module.Error();
  ASSERT_TRUE(vst.EnterModule());
  {
    Vst3Instance plug(vst);
    ASSERT_TRUE(plug.IsComplete());
    IPlugView* view = plug.controller->createView(kViewTypeEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ExpectTheEditorWorksIn(
        {"VST3", [&](HWND parent) { return view->attached(parent, kPlatformTypeHWND) == kResultOk; },
         [&] { view->removed(); }});
    view->release();
  }
  EXPECT_TRUE(vst.ExitModule());
}

} // namespace
} // namespace zib::test
