// The CLAP gui embedded in a parent window of our own under Xvfb, driven by the host's
// descriptor support alone: created, attached, showing the pedal and the display, destroyed and
// made again. Built in process with the CLAP variant of Zib.
#include <gtest/gtest.h>

#include "parent_window.h"
#include "plugin/zib_plugin.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

class ClapEditorTest : public ::testing::Test {
protected:
  TempHome home;
  ParentWindow parent;
  ClapTestHost host;
  clap_plugin_descriptor descriptor{
      CLAP_VERSION, "com.Brimvale.Zib", "Zib", "Brimvale", "", "", "", "1.0.0", "", nullptr};
  const clap_plugin* plugin = nullptr;
  const clap_plugin_gui* gui = nullptr;

  void SetUp() override {
    ASSERT_TRUE(parent.Open()) << "Xvfb did not start";
    plugin = (new Zib(iplug::InstanceInfo{&descriptor, host.Record()}))->GetClapPlugin();
    ASSERT_TRUE(plugin->init(plugin));
    gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    ASSERT_NE(gui, nullptr);
  }
  void TearDown() override {
    if (plugin)
      plugin->destroy(plugin);
  }
  bool WaitForEditorPixels(Window editor) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      host.Pump(plugin, std::chrono::milliseconds(30));
      if (parent.Colours(editor, PedalArea).size() >= 8 && parent.Colours(editor, DisplayArea).size() >= 2)
        return true;
    }
    return false;
  }
};

TEST_F(ClapEditorTest, EmbedsShowsTheEditorAndComesBack) {
  EXPECT_TRUE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, true));
  EXPECT_FALSE(gui->is_api_supported(plugin, "wayland", false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
  EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
  EXPECT_FALSE(floating);
  EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, true));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first gui" : "gui made again");
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(plugin, &w, &h));
    EXPECT_EQ(w, 296u);
    EXPECT_EQ(h, 711u);
    EXPECT_FALSE(gui->can_resize(plugin));
    clap_gui_resize_hints hints{true, true, false, 0, 0};
    ASSERT_TRUE(gui->get_resize_hints(plugin, &hints));
    EXPECT_FALSE(hints.can_resize_horizontally);
    EXPECT_FALSE(hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 296u);
    EXPECT_EQ(hints.aspect_ratio_height, 711u);
    EXPECT_FALSE(gui->get_resize_hints(plugin, nullptr));
    EXPECT_TRUE(gui->set_size(plugin, 296, 711));
    EXPECT_FALSE(gui->set_size(plugin, 300, 700));
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent.Id();
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    EXPECT_TRUE(gui->show(plugin));
    // No timer: the one descriptor wakes the editor for input, frames and its deadlines, and
    // the pixels below arrive through it alone.
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(host.fds.size(), 1u);
    const auto children = parent.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(WaitForEditorPixels(children[0]));
    gui->destroy(plugin);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.fds.empty());
    EXPECT_TRUE(parent.Children().empty());
  }
}

TEST_F(ClapEditorTest, NeedsTheHostsMainLoopAndDiesWithThePlugin) {
  host.offerMainLoop = false;
  EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  host.offerMainLoop = true;
  ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  clap_window window{};
  window.api = CLAP_WINDOW_API_X11;
  window.x11 = parent.Id();
  ASSERT_TRUE(gui->set_parent(plugin, &window));
  // A host that destroys the plug-in with its gui open gets its descriptor back, and no timer
  // is left with it.
  plugin->destroy(plugin);
  plugin = nullptr;
  EXPECT_TRUE(host.timers.empty());
  EXPECT_TRUE(host.fds.empty());
  EXPECT_TRUE(parent.Children().empty());
}

} // namespace
} // namespace zib::test
