/*
 * Checks how channel layout text is parsed and how the processor base drives a plug-in's block
 * hook. The configuration text decides the layouts, these bound the connected channel counts, and
 * the hook reads those counts to know which channels to touch. Float blocks reach the same hook
 * through double buffers, one slice at a time. One small processor records what it is given and
 * doubles its input; the other writes nothing, which exposes what the buffers held beforehand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/channel_io.h"
#include "framework/iplug_processor.h"

using iplug::ChannelLayout;

TEST(ChannelIOTest, ParsesLayoutsAndRejectsMalformedText) {
  struct Case {
    const char* text;
    std::vector<ChannelLayout> expected;
  };
  // One bad entry discards the whole list: "1-1 2" gives no layouts although "1-1" alone is valid.
  // Extra blanks are skipped, and zero inputs are accepted.
  const Case cases[] = {
      {"1-1 2-2", {{1, 1}, {2, 2}}},
      {"  2-2   1-1 ", {{2, 2}, {1, 1}}},
      {"0-2", {{0, 2}}},
      {"", {}},
      {"1-1 2", {}},
      {"1-", {}},
      {"-1", {}},
      {"a-1", {}},
      {"1-1-1", {}},
      {"1--1", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iplug::ParseChannelIO(c.text), c.expected) << '"' << c.text << '"';
}

namespace {

iplug::PluginConfig ConfigWith(const char* io) {
  iplug::PluginConfig config;
  config.channelIO = io;
  return config;
}

// Records what the base hands to the per-block hook and passes input 0 through, doubled.
class RecordingProcessor : public iplug::IPlugProcessor {
public:
  explicit RecordingProcessor(const char* io = "1-1 2-2") : IPlugProcessor(ConfigWith(io)) {}
  void ProcessBlock(double** in, double** out, int n) override {
    blockSizes.push_back(n);
    seenInputs = NInChansConnected();
    // Output c reads input c modulo the connected inputs, so in stereo output 1 takes input 1.
    // With no inputs the modulo would divide by zero; -1.0 is written instead, which also shows
    // that the hook ran.
    for (int c = 0; c < NOutChansConnected(); ++c)
      for (int i = 0; i < n; ++i)
        out[c][i] = NInChansConnected() > 0 ? in[c % NInChansConnected()][i] * 2.0 : -1.0;
  }
  void OnReset() override { resetRate = GetSampleRate(); }
  std::vector<int> blockSizes;
  // Starts at -1 so that a hook that never ran differs from one that saw zero inputs.
  int seenInputs = -1;
  double resetRate = 0.0;
};

} // namespace

TEST(ProcessorTest, ChannelLayoutsComeFromTheConfiguration) {
  RecordingProcessor p;
  EXPECT_TRUE(p.IsLegalLayout(1, 1));
  EXPECT_TRUE(p.IsLegalLayout(2, 2));
  EXPECT_FALSE(p.IsLegalLayout(1, 2));
  EXPECT_EQ(p.MaxInputs(), 2);
  EXPECT_EQ(p.MaxOutputs(), 2);
  EXPECT_STREQ(p.GetConfig().channelIO, "1-1 2-2");
  EXPECT_THROW(RecordingProcessor("2-"), std::invalid_argument);
  // This text has the number-dash-number form, yet the constructor refuses it just as it does the
  // malformed one.
  EXPECT_THROW(RecordingProcessor("4-4"), std::invalid_argument);
}

TEST(ProcessorTest, ResetSetsTheRateBeforeTheHookRuns) {
  RecordingProcessor p;
  p.Reset(96000.0);
  EXPECT_EQ(p.resetRate, 96000.0);
  EXPECT_EQ(p.GetSampleRate(), 96000.0);
}

TEST(ProcessorTest, TransportStateStaysUntilTheFormatChangesIt) {
  RecordingProcessor p;
  EXPECT_FALSE(p.GetTransportIsRunning());
  p.SetTransportState({true, false});
  double in[4] = {}, out[4] = {};
  double* ins[] = {in};
  double* outs[] = {out};
  // A block runs between setting and reading the state, to show that processing does not clear it.
  p.ProcessDouble(ins, 1, outs, 1, 4);
  EXPECT_TRUE(p.GetTransportIsRunning());
  EXPECT_FALSE(p.GetTransportIsRecording());
}

TEST(ProcessorTest, FloatBlocksRunInSlicesThroughDoubleBuffers) {
  RecordingProcessor p;
  const int frames = iplug::IPlugProcessor::FloatBridgeFrames + 100;
  std::vector<float> left(frames), right(frames);
  for (int i = 0; i < frames; ++i) {
    // Quarter steps are exact in float at this size, so the results can be compared for equality:
    // sample 97 goes in as 24.25 and comes out as 48.5.
    left[i] = static_cast<float>(i) * 0.25f;
    right[i] = -static_cast<float>(i);
  }
  // In place, as 32-bit hosts often do.
  float* bufs[] = {left.data(), right.data()};
  p.ProcessFloat(bufs, 2, bufs, 2, frames);
  EXPECT_EQ(p.blockSizes, (std::vector<int>{iplug::IPlugProcessor::FloatBridgeFrames, 100}));
  for (int i = 0; i < frames; i += 97) {
    ASSERT_EQ(left[i], static_cast<float>(i) * 0.5f) << i;
    ASSERT_EQ(right[i], -2.0f * static_cast<float>(i)) << i;
  }
  // The loop's steps of 97 can miss the last frame, which belongs to the short second slice.
  EXPECT_EQ(left[frames - 1], static_cast<float>(frames - 1) * 0.5f);
}

TEST(ProcessorTest, ConnectionsAreClampedAndZeroFramesSkipTheHook) {
  RecordingProcessor p;
  double out[8] = {};
  double* outs[] = {out, out};
  p.ProcessDouble(nullptr, 0, outs, 2, 8);
  EXPECT_EQ(p.seenInputs, 0);
  EXPECT_EQ(out[7], -1.0);
  // Both requests are out of range: 7 comes down to the two inputs of the widest layout, -3 comes
  // up to 0.
  p.SetChannelConnections(7, -3);
  EXPECT_EQ(p.NInChansConnected(), 2);
  EXPECT_EQ(p.NOutChansConnected(), 0);
  p.ProcessDouble(nullptr, 0, outs, 2, 0);
  // Still the one entry from the eight-frame call; the empty block added none.
  EXPECT_EQ(p.blockSizes.size(), 1u);
}

namespace {

// A 64-bit hook that writes nothing and keeps what it saw of the second input channel, which a
// mono block leaves unconnected.
class SilentHookProcessor : public iplug::IPlugProcessor {
public:
  SilentHookProcessor() : IPlugProcessor(ConfigWith("1-1 2-2")) {}
  void ProcessBlock(double** in, double**, int n) override { unconnected.assign(in[1], in[1] + n); }
  std::vector<double> unconnected;
};

} // namespace

TEST(ProcessorTest, TheFloatBridgeIsAllZeroAtItsFirstBlockWithOrWithoutActivation) {
  for (const bool activate : {true, false}) {
    SilentHookProcessor p;
    if (activate)
      p.SetActive(true);
    const int frames = iplug::IPlugProcessor::FloatBridgeFrames;
    // Nonzero fill values make leftovers visible: outputs still at 7 or -7 were not overwritten,
    // and 0.5 in the second input would have leaked from the first.
    std::vector<float> in(frames, 0.5f), left(frames, 7.0f), right(frames, -7.0f);
    const float* ins[] = {in.data()};
    float* outs[] = {left.data(), right.data()};
    p.ProcessFloat(ins, 1, outs, 2, frames);
    ASSERT_EQ(p.unconnected.size(), static_cast<size_t>(frames)) << activate;
    for (int i = 0; i < frames; ++i) {
      ASSERT_EQ(p.unconnected[i], 0.0) << activate << " " << i;
      ASSERT_EQ(left[i], 0.0f) << activate << " " << i;
      ASSERT_EQ(right[i], 0.0f) << activate << " " << i;
    }
  }
}
