// A Zib instance driven through its CLAP record: lifecycle order, audio ports, processing in
// both sample sizes and in place, the transport and the empty state.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/clap_test_host.h"
#include "tests/support/float_mode.h"
#include "tests/support/float_patterns.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

// Members are destroyed in reverse order and only after TearDown, so the plug-in is gone before
// the host record and the module it uses, and home outlasts them all.
class ClapProcessingTest : public ::testing::Test {
protected:
  TempHome home;
  ClapModule clap;
  ClapTestHost host;
  const clap_plugin* plugin = nullptr;

  // Leaves plugin->init to the tests, because the lifecycle test needs an instance that has not
  // been initialised yet.
  void SetUp() override {
    ASSERT_TRUE(clap.module.IsLoaded()) << clap.module.Error();
    ASSERT_TRUE(clap.entry->init(ClapModulePath()));
    const clap_plugin_factory* factory = clap.Factory();
    plugin = factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib");
    ASSERT_NE(plugin, nullptr);
  }
  // GoogleTest calls this even when an ASSERT in SetUp failed, hence the null checks. The instance
  // goes before deinit, the order CLAP expects of a host.
  void TearDown() override {
    if (plugin)
      plugin->destroy(plugin);
    if (clap.entry)
      clap.entry->deinit();
  }
};

// The offset of 2.0 per channel makes the channels differ, so swapped channels would show up.
// Callers change phase from block to block, so output left over from the block before would not
// match either.
template <typename Sample> void Fill(ClapBlock<Sample>& block, int frames, double phase) {
  for (size_t c = 0; c < block.inChannels.size(); ++c)
    for (int i = 0; i < frames; ++i)
      block.inPointers[c][i] =
          static_cast<Sample>(0.5 * std::sin(phase + 0.07 * i + 2.0 * static_cast<double>(c)));
}

TEST_F(ClapProcessingTest, LifecycleOrderIsChecked) {
  ClapBlock<float> block(2, 64);
  // Nothing before init, and init only once.
  EXPECT_FALSE(plugin->activate(plugin, 48000, 1, 512));
  // Refused calls must answer with an error rather than crash; the same block is used again below,
  // once processing is allowed.
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR);
  ASSERT_TRUE(plugin->init(plugin));
  EXPECT_FALSE(plugin->init(plugin));
  // Processing needs activation and start_processing.
  EXPECT_FALSE(plugin->start_processing(plugin));
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR);
  EXPECT_FALSE(plugin->activate(plugin, 0, 1, 512));
  EXPECT_FALSE(plugin->activate(plugin, NAN, 1, 512));
  // The smallest block length, 64, exceeds the largest, 32, so the range is empty.
  EXPECT_FALSE(plugin->activate(plugin, 48000, 64, 32));
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  EXPECT_FALSE(plugin->activate(plugin, 48000, 1, 512));
  // Active is not enough: start_processing has not been called yet.
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR);
  ASSERT_TRUE(plugin->start_processing(plugin));
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
  // A reset during processing must leave the instance in a state where stop_processing and
  // deactivate still work as usual.
  plugin->reset(plugin);
  plugin->stop_processing(plugin);
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR);
  plugin->deactivate(plugin);
  EXPECT_FALSE(plugin->start_processing(plugin));
  // Reactivation at another rate works.
  ASSERT_TRUE(plugin->activate(plugin, 44100, 32, 32));
  ASSERT_TRUE(plugin->start_processing(plugin));
  // The block still has 64 frames, twice the maximum of 32 just given to activate, and is expected
  // to be processed all the same.
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
  // destroy while processing: the plug-in winds itself down (TearDown destroys it).
}

TEST_F(ClapProcessingTest, AudioPorts) {
  ASSERT_TRUE(plugin->init(plugin));
  const auto* ports =
      static_cast<const clap_plugin_audio_ports*>(plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS));
  ASSERT_NE(ports, nullptr);
  for (bool isInput : {true, false}) {
    ASSERT_EQ(ports->count(plugin, isInput), 1u);
    clap_audio_port_info info;
    ASSERT_TRUE(ports->get(plugin, 0, isInput, &info));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    // Each side names port 0 of the other side as its partner, which tells the host that it may
    // pass one buffer for both.
    EXPECT_EQ(info.in_place_pair, 0u);
    EXPECT_STREQ(info.name, isInput ? "Input" : "Output");
    // With one port on each side, index 1 is the first one out of range.
    EXPECT_FALSE(ports->get(plugin, 1, isInput, &info));
  }
  // A null extension tells the host that the plug-in offers no parameters and no note ports.
  EXPECT_EQ(plugin->get_extension(plugin, "clap.params"), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, "clap.note-ports"), nullptr);
}

// An ASSERT here ends only this helper, not the calling test, so the caller goes on with its next
// combination. The instance must already be processing.
template <typename Sample> void ExpectPassThrough(const clap_plugin* plugin, int channels, bool inPlace) {
  const int frames = 333;
  ClapBlock<Sample> block(channels, frames, inPlace);
  for (int n = 0; n < 3; ++n) {
    Fill(block, frames, n);
    // Copied before the call, because in-place processing writes its output over the input. The
    // comparison uses ==, which suits these sine samples; the bit pattern test covers NaNs and
    // denormals.
    const auto original = block.inChannels;
    ASSERT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
    for (int c = 0; c < channels; ++c)
      ASSERT_TRUE(std::equal(original[static_cast<size_t>(c)].begin(), original[static_cast<size_t>(c)].end(),
                             block.Out(c)))
          << "block " << n << " channel " << c;
    // A set bit would promise the host that the channel holds one constant value, which is untrue
    // of a sine.
    EXPECT_EQ(block.outBuffer.constant_mask, 0u);
  }
}

TEST_F(ClapProcessingTest, PassesAudioThroughInBothSampleSizes) {
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 4096));
  ASSERT_TRUE(plugin->start_processing(plugin));
  // The ports announce two channels, yet a block with a single channel must pass through as well.
  for (int channels : {1, 2}) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, in place " << inPlace);
      ExpectPassThrough<float>(plugin, channels, inPlace);
      ExpectPassThrough<double>(plugin, channels, inPlace);
    }
  }
  // Mixed sample sizes on the two sides are refused: the ports ask for a common size.
  ClapBlock<float> block(2, 16);
  // Only the output moves to 64-bit; the input keeps its 32-bit pointers. Both output channels can
  // share one vector, since the call is expected to be refused.
  block.outBuffer.data32 = nullptr;
  std::vector<double> d(16);
  double* dp[2] = {d.data(), d.data()};
  block.outBuffer.data64 = dp;
  EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_ERROR);
}

// A 32-bit host's samples come back bit for bit: signalling NaNs stay signalling, and with
// denormals-are-zero and flush-to-zero on the host's thread denormals stay denormals.
TEST_F(ClapProcessingTest, EveryFragileThirtyTwoBitPatternComesBackInEveryFloatMode) {
  // The 4096 frames activated here match the block length handed to FirstChangedPattern below.
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 4096));
  ASSERT_TRUE(plugin->start_processing(plugin));
  const std::vector<uint32_t> patterns = zib::test::FragilePatterns();
  for (unsigned mode : {0u, zib::test::DenormalsAreZero | zib::test::FlushToZero}) {
    zib::test::FloatModeScope scope(mode);
    const std::string changed =
        zib::test::FirstChangedPattern(patterns, 4096, [&](float** in, float** out, int n) {
          // data64 is null on both buffers, which leaves the 32-bit samples as the only ones to
          // process.
          clap_audio_buffer inBuffer{in, nullptr, 2, 0, 0};
          clap_audio_buffer outBuffer{out, nullptr, 2, 0, 0};
          // A steady time of -1 means that the host has no such clock, and the null transport
          // means that it is free-running. The event lists are still given, as CLAP requires them
          // even when they are empty.
          clap_process process{-1,
                               static_cast<uint32_t>(n),
                               nullptr,
                               &inBuffer,
                               &outBuffer,
                               1,
                               1,
                               &ClapBlock<float>::NoEvents(),
                               &ClapBlock<float>::Sink()};
          return plugin->process(plugin, &process) == CLAP_PROCESS_CONTINUE;
        });
    EXPECT_EQ(changed, "") << "MXCSR bits " << mode;
  }
}

TEST_F(ClapProcessingTest, StateIsEmptyAndLoadsCleanly) {
  ASSERT_TRUE(plugin->init(plugin));
  const auto* state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
  ASSERT_NE(state, nullptr);
  MemoryOutStream out;
  ASSERT_TRUE(state->save(plugin, &out.stream));
  // Saving nothing still counts as success, and loading those zero bytes back must succeed too.
  EXPECT_TRUE(out.bytes.empty());
  MemoryInStream in;
  in.bytes = out.bytes;
  EXPECT_TRUE(state->load(plugin, &in.stream));
  // A state from elsewhere (older versions, other hosts) does not break loading either.
  MemoryInStream foreign;
  foreign.bytes = {'x', 'y', 'z'};
  EXPECT_TRUE(state->load(plugin, &foreign.stream));
}

TEST_F(ClapProcessingTest, DescriptorOutlivesDeinitForLiveInstances) {
  ASSERT_TRUE(plugin->init(plugin));
  // Takes back the init from SetUp while the instance is still alive; everything up to destroy
  // then runs without the entry being initialised.
  clap.entry->deinit();
  // Some hosts deinit before destroying the last instance; the instance's record stays valid.
  EXPECT_STREQ(plugin->desc->id, "com.Brimvale.Zib");
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
  ASSERT_TRUE(plugin->start_processing(plugin));
  ExpectPassThrough<float>(plugin, 2, false);
  plugin->destroy(plugin);
  // Keeps TearDown from destroying the instance a second time.
  plugin = nullptr;
  // TearDown calls deinit once more, so this init gives that call its counterpart.
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
}

} // namespace
} // namespace zib::test
