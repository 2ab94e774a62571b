// The VST3 wrapper feeding the host's transport into the plug-in: built in process with the
// VST3 variant of Zib, so the instance's audio tap can be read after each block.
#include <gtest/gtest.h>

#include "plugin/zib_plugin.h"
#include "tests/support/module_loader.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

using namespace vst3;

// One instance runs through all the steps, so a step can depend on the state left by the one
// before. By the table, live is false only while the host plays without recording; a stopped host
// counts as live.
TEST(Vst3Transport, PlayingWithoutRecordingIsNotLive) {
  TempHome home;
  Zib* zib = new Zib(iplug::InstanceInfo{});
  IAudioProcessor* processor = zib;
  IComponent* component = zib;
  ASSERT_EQ(component->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 256, 48000};
  ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
  ASSERT_EQ(component->setActive(1), kResultOk);
  ASSERT_EQ(processor->setProcessing(1), kResultOk);

  std::vector<float> left(256, 0.25f), right(256, -0.25f);
  float* channels[2] = {left.data(), right.data()};
  AudioBusBuffers in{}, out{};
  in.numChannels = out.numChannels = 2;
  in.channelBuffers32 = out.channelBuffers32 = channels; // in place
  ProcessContext context{};
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 256;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;

  struct Step {
    bool withContext;
    uint32 state;
    bool live;
  };
  // The order matters: playing alone comes again after recording, to show that live falls back
  // once the recording flag goes.
  const Step steps[] = {
      {true, ProcessContext::kPlaying, false},
      {false, 0, false}, // a block without a context keeps the last state
      {true, ProcessContext::kPlaying | ProcessContext::kRecording, true},
      {true, ProcessContext::kPlaying, false},
      {true, 0, true},
      {true, ProcessContext::kRecording, true},
  };
  int64_t lastTime = 0;
  for (const Step& step : steps) {
    // The second step's state of 0 never reaches process(), which gets a null context. Had it been
    // read, live would be true as in the fifth step, so the expected false proves that the earlier
    // state was kept.
    context.state = step.state;
    data.processContext = step.withContext ? &context : nullptr;
    ASSERT_EQ(processor->process(data), kResultOk);
    EXPECT_EQ(zib->GetTap().live.load(), step.live)
        << "state " << step.state << " context " << step.withContext;
    // The tap's time must rise with every block, also the one without a context, and be above zero
    // after the first.
    EXPECT_GT(zib->GetTap().time.load(), lastTime);
    lastTime = zib->GetTap().time.load();
  }
  EXPECT_EQ(processor->setProcessing(0), kResultOk);
  EXPECT_EQ(component->setActive(0), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  // A count of 0 means the last reference is gone, so zib must not be read after this line.
  EXPECT_EQ(processor->release(), 0u);
}

// No block is processed here: the rate from the set-up must be in the tap by the time setActive
// returns. 96000 is exact in a float, so plain equality holds.
TEST(Vst3Transport, ActivationResetsAtTheHostRate) {
  TempHome home;
  Zib* zib = new Zib(iplug::InstanceInfo{});
  ProcessSetup setup{kRealtime, kSample64, 128, 96000};
  ASSERT_EQ(static_cast<IAudioProcessor*>(zib)->setupProcessing(setup), kResultOk);
  ASSERT_EQ(static_cast<IComponent*>(zib)->setActive(1), kResultOk);
  EXPECT_EQ(zib->GetTap().sampleRate.load(), 96000.0f);
  static_cast<IComponent*>(zib)->setActive(0);
  static_cast<IAudioProcessor*>(zib)->release();
}

} // namespace
} // namespace zib::test
