// A host that drives one module's process call the way a DAW does, for callgrind to count:
// collection is switched on only around each process call (the program runs under
// --collect-atstart=no), so the count is the wrapper's process and everything below it.
//   process_cost_host clap|vst3 32|64 stereo|mono separate|inplace FRAMES BLOCKS
// Prints the settings it ran; the instruction count comes from callgrind's output.
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace {

// Runs one plug-in module through a fixed number of process calls under settings taken from the
// command line. main parses six positional arguments into Settings and picks one of four template
// instantiations: CLAP or VST3, with float or double samples. Both runners take the same path:
// load the module, bring an instance to the processing state, refill the input before each block,
// and tear everything down again. Any block with an unexpected status makes the exit code 1;
// unusable arguments give 2.
struct Settings {
  bool clap = true;
  bool wide = false; // 64-bit samples
  int channels = 2;
  bool inPlace = false;
  int frames = 512;
  int blocks = 200;
};

// Warm blocks run uncounted first, so lazy binding and first-touch faults stay out of it.
constexpr int WarmBlocks = 8;

// The sine's index runs on across blocks: with 512 frames, block 0 ends at index 511 and block 1
// starts at 512. The slow gain depends on i alone, so it restarts with each block. The peak stays
// within 0.5 * 1.4 = 0.7, and each channel is shifted by one radian so that stereo sides differ.
template <typename Sample> void Fill(std::vector<std::vector<Sample>>& channels, int block) {
  for (size_t c = 0; c < channels.size(); ++c)
    for (size_t i = 0; i < channels[c].size(); ++i)
      channels[c][i] = static_cast<Sample>(
          0.5 *
          std::sin(0.013 * static_cast<double>(block * channels[c].size() + i) + static_cast<double>(c)) *
          (1.0 + 0.4 * std::sin(0.0007 * static_cast<double>(i))));
}

template <typename Sample> int RunClap(const Settings& s) {
  zib::test::ClapModule clap;
  if (!clap.module.IsLoaded() || !clap.entry->init(zib::test::ClapModulePath()))
    return 1;
  zib::test::ClapTestHost host;
  const clap_plugin_factory* factory = clap.Factory();
  const clap_plugin* plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
  if (!plugin || !plugin->init(plugin) ||
      !plugin->activate(plugin, 48000, 1, static_cast<uint32_t>(s.frames)) ||
      !plugin->start_processing(plugin))
    return 1;
  zib::test::ClapBlock<Sample> block(s.channels, s.frames, s.inPlace);
  block.transport.flags = CLAP_TRANSPORT_IS_PLAYING;
  block.process.transport = &block.transport;
  int failures = 0;
  for (int b = 0; b < WarmBlocks + s.blocks; ++b) {
    Fill(block.inChannels, b);
    const bool counted = b >= WarmBlocks;
    // The macro flips the state rather than setting it, so both calls must hang on the same
    // condition. With 200 blocks, b runs from 0 to 207 and the calls from b = 8 on are counted.
    if (counted)
      CALLGRIND_TOGGLE_COLLECT;
    const clap_process_status status = plugin->process(plugin, &block.process);
    if (counted)
      CALLGRIND_TOGGLE_COLLECT;
    // A bad status is noted but doesn't stop the loop, so the number of counted calls stays the
    // same.
    failures += status == CLAP_PROCESS_CONTINUE ? 0 : 1;
  }
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  plugin->destroy(plugin);
  clap.entry->deinit();
  return failures ? 1 : 0;
}

template <typename Sample> int RunVst3(const Settings& s) {
  zib::test::Vst3Module vst;
  if (!vst.module.IsLoaded() || !vst.moduleEntry(nullptr))
    return 1;
  int failures = 0;
  {
    // The inner scope destroys the instance and its buffers before moduleExit runs.
    zib::test::Vst3Instance instance(vst);
    if (!instance.IsComplete() ||
        !instance.Start(sizeof(Sample) == 8 ? vst3::kSample64 : vst3::kSample32,
                        s.channels == 2 ? vst3::kArrStereo : vst3::kArrMono, 48000, s.frames))
      return 1;
    zib::test::BusBuffers<Sample> in(s.channels, s.frames), out(s.channels, s.frames);
    // In place, the output overwrites the input buffers, which is why Fill has to write them anew
    // for each block.
    zib::test::BusBuffers<Sample>& target = s.inPlace ? in : out;
    vst3::ProcessContext context{};
    context.state = vst3::ProcessContext::kPlaying;
    context.sampleRate = 48000;
    for (int b = 0; b < WarmBlocks + s.blocks; ++b) {
      Fill(in.channels, b);
      const bool counted = b >= WarmBlocks;
      if (counted)
        CALLGRIND_TOGGLE_COLLECT;
      const vst3::tresult result = instance.Process(in, target, s.frames, &context);
      if (counted)
        CALLGRIND_TOGGLE_COLLECT;
      failures += result == vst3::kResultOk ? 0 : 1;
    }
    instance.Stop();
    instance.Release();
  }
  vst.moduleExit();
  return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s clap|vst3 32|64 stereo|mono separate|inplace FRAMES BLOCKS\n", argv[0]);
    return 2;
  }
  Settings s;
  s.clap = std::strcmp(argv[1], "clap") == 0;
  s.wide = std::strcmp(argv[2], "64") == 0;
  s.channels = std::strcmp(argv[3], "mono") == 0 ? 1 : 2;
  s.inPlace = std::strcmp(argv[4], "inplace") == 0;
  s.frames = std::atoi(argv[5]);
  s.blocks = std::atoi(argv[6]);
  // atoi yields 0 for text that isn't a number, so such arguments end here too.
  if (s.frames <= 0 || s.blocks <= 0)
    return 2;
  zib::test::TempHome home;
  const int rc = s.clap ? (s.wide ? RunClap<double>(s) : RunClap<float>(s))
                        : (s.wide ? RunVst3<double>(s) : RunVst3<float>(s));
  std::printf("%s %s-bit %s %s: %d blocks of %d frames\n", argv[1], argv[2], argv[3], argv[4], s.blocks,
              s.frames);
  return rc;
}
