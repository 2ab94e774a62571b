// The CLAP module's entry, factory and descriptor as a host scans them, and the create call's
// checks on the requested ID.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

class ClapModuleTest : public ::testing::Test {
protected:
  TempHome home;
  ClapModule clap;
  ClapTestHost host;

  void SetUp() override {
    ASSERT_TRUE(clap.module.IsLoaded()) << clap.module.Error();
    ASSERT_NE(clap.entry, nullptr);
  }
};

TEST_F(ClapModuleTest, ExportsOnlyTheEntryAndTheFactory) {
  EXPECT_EQ(DefinedDynamicSymbols(ClapModulePath()), (std::set<std::string>{"clap_entry", "clap_factory"}));
  EXPECT_NE(std::string(ClapModulePath()).find("/Zib.clap"), std::string::npos);
}

TEST_F(ClapModuleTest, EntryRecordAndFactoryLookup) {
  EXPECT_EQ(clap.entry->clap_version.major, 1u);
  EXPECT_EQ(clap.entry->clap_version.minor, 2u);
  EXPECT_EQ(clap.entry->clap_version.revision, 10u);
  ASSERT_TRUE(clap.entry->init && clap.entry->deinit && clap.entry->get_factory);
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  EXPECT_EQ(clap.Factory(), clap.exportedFactory);
  for (const char* other : {"CLAP.PLUGIN-FACTORY", "clap.plugin-factory ", "clap.plugin-factory.draft", "",
                            "clap.preset-discovery-factory/2"})
    EXPECT_EQ(clap.entry->get_factory(other), nullptr) << other;
  EXPECT_EQ(clap.entry->get_factory(nullptr), nullptr);
  clap.entry->deinit();
}

TEST_F(ClapModuleTest, DescriptorLivesBetweenInitAndDeinit) {
  const clap_plugin_factory* factory = clap.exportedFactory;
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u); // also before init
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);

  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), d); // the same record every time
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 10u);
  EXPECT_STREQ(d->id, "com.Brimvale.Zib");
  EXPECT_STREQ(d->name, "Zib");
  EXPECT_STREQ(d->vendor, "Brimvale");
  const std::string root = d->url;
  EXPECT_EQ(root.rfind("https://", 0), 0u) << root;
  EXPECT_EQ(root + "/", ZIB_RELEASE_PREFIX_SITE) << "the release pages' site root";
  EXPECT_EQ(std::string(d->manual_url), root + "/downloads/Zib-Manual.pdf");
  EXPECT_EQ(std::string(d->support_url), root);
  EXPECT_STREQ(d->version, "1.0.0");
  EXPECT_STREQ(
      d->description,
      "Zib virtual pet buffer - a clean pass-through with a critterpod that levels up while you play");
  ASSERT_NE(d->features, nullptr);
  EXPECT_STREQ(d->features[0], "audio-effect");
  EXPECT_STREQ(d->features[1], "utility");
  EXPECT_EQ(d->features[2], nullptr);

  // A second init replaces the descriptor; the first is gone (the sanitizer build sees a read of it).
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  const clap_plugin_descriptor* second = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->id, "com.Brimvale.Zib");

  clap.entry->deinit();
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib"), nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
}

TEST_F(ClapModuleTest, CreateChecksThePluginId) {
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  const clap_plugin_factory* factory = clap.Factory();
  const int before = BaselineThreadCount();
  for (const char* other : {"com.brimvale.zib", "com.Brimvale.Zib2", "com.Brimvale", "", "Zib"})
    EXPECT_EQ(factory->create_plugin(factory, host.Record(), other), nullptr) << other;
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), nullptr), nullptr);
  EXPECT_LE(ThreadCount(), before); // no engine was started for any of them

  const clap_plugin* plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(plugin->desc->id, "com.Brimvale.Zib");
  EXPECT_NE(plugin->plugin_data, nullptr);
  EXPECT_NE(static_cast<const void*>(plugin), plugin->plugin_data); // the record is embedded, not the object
  ASSERT_TRUE(plugin->init(plugin));
  plugin->destroy(plugin);
  clap.entry->deinit();
}

TEST_F(ClapModuleTest, ConstructionFailureGivesNull) {
  const auto blocker = home.Root() / "not-a-folder";
  std::ofstream(blocker) << "x";
  home.PointDataHome(blocker / "data");
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  const clap_plugin_factory* factory = clap.Factory();
  EXPECT_EQ(factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib"), nullptr);
  home.PointDataHome(home.Root() / "data");
  const clap_plugin* plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
  ASSERT_NE(plugin, nullptr);
  plugin->destroy(plugin);
  clap.entry->deinit();
}

// Host records with holes, as a minimal or careless host hands them over: a null function is a
// service the host lacks, never a call through null. Each record goes through the whole life
// of an instance, gui included.
TEST_F(ClapModuleTest, HostFunctionsLeftNullAreAbsentServices) {
  static const clap_host_timer_support hollowTimers = {nullptr, nullptr};
  static const clap_host_posix_fd_support hollowFds = {nullptr, nullptr, nullptr};
  struct Row {
    const char* what;
    const void* (*getExtension)(const clap_host*, const char*);
  };
  const Row rows[] = {
      {"every function null", nullptr},
      {"main-loop extensions with null functions",
       [](const clap_host*, const char* id) -> const void* {
         if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
           return &hollowTimers;
         if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
           return &hollowFds;
         return nullptr;
       }},
  };
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  const clap_plugin_factory* factory = clap.Factory();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    clap_host bare{};
    bare.clap_version = CLAP_VERSION;
    bare.get_extension = row.getExtension;
    const clap_plugin* plugin = factory->create_plugin(factory, &bare, "com.Brimvale.Zib");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    ASSERT_NE(gui, nullptr);
    clap_window window{};
#ifdef _WIN32
    // A Windows editor's window gets its messages from the host's pump and needs no host
    // service; a parent that is no window is refused.
    EXPECT_TRUE(gui->create(plugin, CLAP_WINDOW_API_WIN32, false));
    window.api = CLAP_WINDOW_API_WIN32;
    window.win32 = reinterpret_cast<void*>(1);
#else
    // Without the host's descriptor watch nothing could run a window.
    EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = 1;
#endif
    EXPECT_FALSE(gui->set_parent(plugin, &window));
    gui->destroy(plugin);
    ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
    ASSERT_TRUE(plugin->start_processing(plugin));
    ClapBlock<float> block(2, 64);
    EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
    plugin->on_main_thread(plugin);
    plugin->stop_processing(plugin);
    plugin->reset(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  clap.entry->deinit();
}

} // namespace
} // namespace zib::test
