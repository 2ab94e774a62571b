// The VST3 wrapper's audio path allocates nothing and takes no lock: process() in both sample
// sizes, in place, with a process context, with bypass changes and with blocks longer than the
// wrapper's conversion slices. The program replaces the allocator and the lock functions.
#include <gtest/gtest.h>

#include "plugin/zib_plugin.h"
#include "tests/support/realtime_trap.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_test_host.h"

namespace zib::test {
namespace {

using namespace vst3;
using namespace zib::test::realtime;

// The instance comes from new and is held through both interfaces as well as by its own type,
// because the end of the test reads its tap directly. The temporary home is declared first, so it
// outlives the plug-in's release.
TEST(Vst3RealTime, ProcessAllocatesNothingAndTakesNoLock) {
  TempHome home;
  Zib* zib = new Zib(iplug::InstanceInfo{});
  IAudioProcessor* processor = zib;
  IComponent* component = zib;
  ASSERT_EQ(component->initialize(nullptr), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 512, 48000};
  ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
  ASSERT_EQ(component->setActive(1), kResultOk);
  ASSERT_EQ(processor->setProcessing(1), kResultOk);

  // Nearly ten times the 512 samples given to setupProcessing, so the last length of the loop is
  // the long block.
  constexpr int Frames = 5000;
  BusBuffers<float> in32(2, Frames), out32(2, Frames);
  BusBuffers<double> in64(2, Frames), out64(2, Frames);
  ProcessContext context{};
  context.state = ProcessContext::kPlaying;
  OneParameterChange bypassOn(iplug::IPlugVST3::BypassParamId, 1.0),
      bypassOff(iplug::IPlugVST3::BypassParamId, 0.0);
  AudioBusBuffers inBus{}, outBus{};
  inBus.numChannels = outBus.numChannels = 2;
  ProcessData data{};
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.processContext = &context;

  // Building the plug-in, the buffers and the parameter changes may allocate, so the counters
  // start from zero only once all of that exists.
  allocations = 0;
  locks = 0;
  {
    AudioBlockScope scope;
    // Four lengths, three kinds of parameter change and three calls each make 36 process() calls
    // under one scope.
    for (int frames : {1, 64, 512, Frames}) {
      data.numSamples = frames;
      for (IParameterChanges* changes :
           {static_cast<IParameterChanges*>(nullptr), static_cast<IParameterChanges*>(&bypassOn),
            static_cast<IParameterChanges*>(&bypassOff)}) {
        data.inputParameterChanges = changes;
        data.symbolicSampleSize = kSample32;
        inBus.channelBuffers32 = in32.pointers.data();
        // The output must be pointed back at its own buffers in each pass, since the in-place call
        // below leaves it on the input's.
        outBus.channelBuffers32 = out32.pointers.data();
        processor->process(data);
        outBus.channelBuffers32 = in32.pointers.data(); // in place
        processor->process(data);
        data.symbolicSampleSize = kSample64;
        inBus.channelBuffers64 = in64.pointers.data();
        outBus.channelBuffers64 = out64.pointers.data();
        processor->process(data);
      }
    }
  }
  // The checks wait until the scope has closed, because an assertion may itself allocate.
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
  // Zero counts would prove little if process() returned early; a moved write index shows that
  // audio went through.
  EXPECT_GT(zib->GetTap().writeIndex.load(), 0u);
  processor->setProcessing(0);
  component->setActive(0);
  component->terminate();
  processor->release();
}

} // namespace
} // namespace zib::test
