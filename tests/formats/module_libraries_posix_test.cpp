// What a module maps into its host: the libraries it needs to draw and to process, and nothing
// that only the update check (libcurl, loaded when a fetch is due) or the standalone program
// (audio and MIDI devices) uses. Each module is scanned and run in a fresh child process, the
// way a host's scanner sees it.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace zib::test {
namespace {

// Libraries no module may map while a host scans it or runs audio through it.
const char* const UnwantedLibraries[] = {"libcurl",   "librtaudio", "librtmidi",
                                         "libasound", "libjack",    "libpulse"};

// Runs `use` in a child process, then counts the unwanted libraries mapped there (each named
// on stderr). The child's exit status is that count, or 100 when `use` failed.
int UnwantedAfter(const std::function<bool()>& use) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (!use())
      _exit(100);
    int found = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* count) {
          for (const char* name : UnwantedLibraries)
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, name) != nullptr) {
              std::fprintf(stderr, "mapped: %s\n", info->dlpi_name);
              ++*static_cast<int*>(count);
            }
          return 0;
        },
        &found);
    _exit(found);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

TEST(ModuleLibraries, ScanAndProcessMapNoNetworkOrDeviceLibrary) {
  TempHome home;
  ASSERT_EQ(UnwantedAfter([] { return true; }), 0) << "the test process itself maps one";
  EXPECT_EQ(UnwantedAfter([] {
              ClapModule clap;
              ClapTestHost host;
              if (!clap.module.IsLoaded() || !clap.entry->init(ClapModulePath()))
                return false;
              const clap_plugin_factory* factory = clap.Factory();
              const clap_plugin* plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
              bool ran = plugin != nullptr && plugin->init(plugin) &&
                         plugin->activate(plugin, 48000, 1, 128) && plugin->start_processing(plugin);
              if (ran) {
                ClapBlock<float> block(2, 128);
                ran = plugin->process(plugin, &block.process) == CLAP_PROCESS_CONTINUE;
                plugin->stop_processing(plugin);
                plugin->deactivate(plugin);
              }
              if (plugin != nullptr)
                plugin->destroy(plugin);
              clap.entry->deinit();
              return ran;
            }),
            0)
      << "Zib.clap";
  EXPECT_EQ(UnwantedAfter([] {
              Vst3Module vst;
              if (!vst.module.IsLoaded() || !vst.moduleEntry(nullptr))
                return false;
              bool ran = false;
              {
                Vst3Instance plug(vst);
                if (plug.IsComplete() && plug.Start(vst3::kSample32)) {
                  BusBuffers<float> in(2, 128), out(2, 128);
                  FillSignal(in, 128);
                  ran = plug.Process(in, out, 128) == vst3::kResultOk;
                  plug.Stop();
                }
              }
              vst.moduleExit();
              return ran;
            }),
            0)
      << "Zib.vst3";
}

} // namespace
} // namespace zib::test
