// The VST3 wrapper's rules around a block, seen through the audio tap of an in-process Zib:
// audio is processed only between activation and processing in whatever order hosts call them,
// a bypassed block passes the audio through without touching the tap, and each output's
// silence flags follow the input that it carries.
#include <gtest/gtest.h>

#include <functional>

#include "plugin/zib_plugin.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace zib::test {
namespace {

using namespace vst3;

// Serves both as the maximum block size in the setup and as the length of each audio block that
// Run sends.
constexpr int Frames = 256;
constexpr float Untouched = 7.0f; // no input sample is this large

// What one block did.
struct BlockResult {
  tresult result = kInternalError;
  bool tapTouched = false;    // the measurement saw the block
  bool passedThrough = false; // every output channel holds its input
  bool outputUntouched = false;
  uint64 outputSilence = 0;
};

// Holds one instance and drives it through three interface pointers to the same object. Tests call
// Start, or its steps one by one, then Run for audio blocks and Flush for parameter changes alone.
class Vst3ProcessRules : public ::testing::Test {
protected:
  TempHome home;
  // Members are constructed in order, so the temporary home exists before the instance does. The
  // new object carries one reference, which TearDown gives up.
  Zib* zib = new Zib(iplug::InstanceInfo{});
  IComponent* component = zib;
  IAudioProcessor* processor = zib;
  IEditController* controller = zib;

  // Some tests have already stopped and terminated the instance when they get here, so these calls
  // must also work when repeated. A count of 0 from the last release shows that no test left a
  // reference behind.
  void TearDown() override {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    EXPECT_EQ(processor->release(), 0u);
  }

  bool SetUpProcessing(int32 sampleSize, SpeakerArrangement arrangement = kArrStereo) {
    SpeakerArrangement in = arrangement, out = arrangement;
    ProcessSetup setup{kRealtime, sampleSize, Frames, 48000};
    // The setup is sent only if the arrangement was accepted, and a refusal of either makes the
    // whole step fail.
    return processor->setBusArrangements(&in, 1, &out, 1) == kResultTrue &&
           processor->setupProcessing(setup) == kResultOk;
  }
  // The order matters: initialise, arrange and set up, activate, then start processing. The first
  // call that fails ends the chain, so a true result means that each step succeeded.
  bool Start(int32 sampleSize, SpeakerArrangement arrangement = kArrStereo) {
    return component->initialize(nullptr) == kResultOk && SetUpProcessing(sampleSize, arrangement) &&
           component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk;
  }

  // One block into separate output buffers that start out holding Untouched. Without an
  // input bus the outputs are expected to be silent rather than to pass anything through.
  template <typename Sample>
  BlockResult Run(int channels, uint64 inputSilence = 0, IParameterChanges* changes = nullptr,
                  bool withInput = true) {
    BusBuffers<Sample> in(channels, Frames), out(channels, Frames);
    // The counter goes up before each use, so successive blocks are filled from different numbers
    // and output left from one block can't pass for the next.
    FillSignal(in, Frames, static_cast<double>(++blocks));
    for (auto& channel : out.channels)
      std::fill(channel.begin(), channel.end(), static_cast<Sample>(Untouched));
    AudioBusBuffers inBus = BusRecord(in), outBus = BusRecord(out);
    inBus.silenceFlags = inputSilence;
    // None of these bits belongs to channel 0 or 1, so a wrapper that left the field alone or
    // merely added bits to it would fail the comparison with values such as 0 or 3.
    outBus.silenceFlags = 0xDEAD0000; // whatever the host's record held before
    ProcessData data{};
    // The sample type must match the size given to Start, since the wrapper learns from this field
    // how to read the buffers.
    data.symbolicSampleSize = sizeof(Sample) == 8 ? kSample64 : kSample32;
    data.numSamples = Frames;
    data.numInputs = withInput ? 1 : 0;
    data.inputs = withInput ? &inBus : nullptr;
    data.numOutputs = 1;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;

    const zib::AudioTap& tap = zib->GetTap();
    // The tap is read just before and just after the block. A change in any one of the three
    // values counts as a touch, so a block that happens to leave the level equal is still noticed
    // by its time or write index.
    const int64_t timeBefore = tap.time.load();
    const uint32_t writeBefore = tap.writeIndex.load();
    const float levelBefore = tap.level.load();
    BlockResult r;
    r.result = processor->process(data);
    r.tapTouched = tap.time.load() != timeBefore || tap.writeIndex.load() != writeBefore ||
                   tap.level.load() != levelBefore;
    const BusBuffers<Sample> silent(channels, Frames);
    // The comparison is exact, sample by sample, with no tolerance. Without an input bus the
    // outputs are held against buffers that were never filled.
    r.passedThrough = out.channels == (withInput ? in.channels : silent.channels);
    // Starts true and stays so only if every sample still holds the marker; one written sample in
    // any channel turns it false.
    r.outputUntouched = true;
    for (const auto& channel : out.channels)
      for (Sample s : channel)
        r.outputUntouched = r.outputUntouched && s == static_cast<Sample>(Untouched);
    r.outputSilence = outBus.silenceFlags;
    return r;
  }

  // A block that carries only a parameter change, as hosts send to flush them.
  tresult Flush(IParameterChanges* changes) {
    // Zero-initialising leaves the sample count, bus counts and buffer pointers at zero, so the
    // parameter change is all there is to handle.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.inputParameterChanges = changes;
    return processor->process(data);
  }

  int blocks = 0;
};

// Walks one instance through a chain of host calls, each step starting from the state the last one
// left. After every step it checks the engine's count, sends a block and flushes the bypass on and
// off. Reordering or removing a step changes what the later ones expect.
TEST_F(Vst3ProcessRules, AudioIsProcessedOnlyWhileActiveAndProcessingInAnyOrder) {
  // counted: the engine counts the instance as one that may process (editors rely on no
  // block running otherwise).
  struct Step {
    const char* what;
    std::function<void()> call;
    bool processes;
    bool counted;
  };
  // The two flags differ because the count follows activation alone: "active" is counted but
  // processes nothing. The processing flag outlives setActive(0), so activating again is enough to
  // process, while terminate clears it, so after a new initialise the block is refused until
  // setProcessing(1) is called.
  const Step steps[] = {
      {"created only", [] {}, false, false},
      {"initialised and set up",
       [&] { ASSERT_TRUE(component->initialize(nullptr) == kResultOk && SetUpProcessing(kSample32)); }, false,
       false},
      {"active", [&] { component->setActive(1); }, false, true},
      {"active, then processing", [&] { processor->setProcessing(1); }, true, true},
      {"processing stopped", [&] { processor->setProcessing(0); }, false, true},
      {"processing again", [&] { processor->setProcessing(1); }, true, true},
      {"deactivated without stopping processing", [&] { component->setActive(0); }, false, false},
      {"activated again without setProcessing", [&] { component->setActive(1); }, true, true},
      {"stopped and deactivated",
       [&] {
         processor->setProcessing(0);
         component->setActive(0);
       },
       false, false},
      {"processing before activation", [&] { processor->setProcessing(1); }, false, false},
      {"then activated", [&] { component->setActive(1); }, true, true},
      {"activated twice", [&] { component->setActive(1); }, true, true},
      {"terminated", [&] { component->terminate(); }, false, false},
      {"initialised and active again",
       [&] {
         ASSERT_TRUE(component->initialize(nullptr) == kResultOk && SetUpProcessing(kSample32));
         component->setActive(1);
       },
       false, true},
      {"and processing", [&] { processor->setProcessing(1); }, true, true},
  };
  ParameterInfo bypass;
  ASSERT_EQ(controller->getParameterInfo(0, bypass), kResultOk);
  OneParameterChange bypassOn(bypass.id, 1.0), bypassOff(bypass.id, 0.0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.call();
    EXPECT_EQ(zib::ProcessingInstances(zib->GetEngine()->ProcessingState()), step.counted ? 1u : 0u);
    const BlockResult block = Run<float>(2);
    if (step.processes) {
      EXPECT_EQ(block.result, kResultOk);
      EXPECT_TRUE(block.tapTouched);
      EXPECT_TRUE(block.passedThrough);
    } else {
      EXPECT_NE(block.result, kResultOk);
      EXPECT_FALSE(block.tapTouched);
      EXPECT_TRUE(block.outputUntouched);
    }
    // Parameter flushes are taken in every state.
    EXPECT_EQ(Flush(&bypassOn), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(bypass.id), 1.0);
    // Switching the bypass off again also prepares the next step, since a bypassed block would
    // leave the tap untouched and fail the check there.
    EXPECT_EQ(Flush(&bypassOff), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(bypass.id), 0.0);
  }
}

TEST_F(Vst3ProcessRules, AnInstanceReleasedWhileActiveIsNoLongerCounted) {
  ASSERT_TRUE(Start(kSample32));
  // Holding the engine here lets its count be read after the second instance is gone.
  const std::shared_ptr<zib::Engine> engine = zib->GetEngine();
  Zib* other = new Zib(iplug::InstanceInfo{});
  // Both instances must share one engine, or the counts of 2 and 1 below would not be about the
  // same state.
  ASSERT_EQ(other->GetEngine(), engine);
  IComponent* otherComponent = other;
  ProcessSetup setup{kRealtime, kSample64, Frames, 44100};
  ASSERT_EQ(otherComponent->initialize(nullptr), kResultOk);
  ASSERT_EQ(static_cast<IAudioProcessor*>(other)->setupProcessing(setup), kResultOk);
  ASSERT_EQ(otherComponent->setActive(1), kResultOk);
  EXPECT_EQ(zib::ProcessingInstances(engine->ProcessingState()), 2u);
  // This was the last reference, so the instance is destroyed while still active, and its
  // destruction alone must take it out of the count.
  EXPECT_EQ(otherComponent->release(), 0u); // without setActive(0) or terminate
  EXPECT_EQ(zib::ProcessingInstances(engine->ProcessingState()), 1u);
}

TEST_F(Vst3ProcessRules, BypassedBlocksPassAudioThroughAndLeaveTheTapAlone) {
  struct Case {
    int32 sampleSize;
    SpeakerArrangement arrangement;
  };
  ParameterInfo bypass;
  ASSERT_EQ(controller->getParameterInfo(0, bypass), kResultOk);
  OneParameterChange bypassOn(bypass.id, 1.0), bypassOff(bypass.id, 0.0);
  for (const Case& c : {Case{kSample32, kArrStereo}, Case{kSample64, kArrStereo}, Case{kSample32, kArrMono},
                        Case{kSample64, kArrMono}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.sampleSize << " arrangement " << c.arrangement);
    ASSERT_TRUE(Start(c.sampleSize, c.arrangement));
    const int channels = c.arrangement == kArrMono ? 1 : 2;
    auto run = [&](IParameterChanges* changes) {
      // The template argument has to follow the sample size that Start set up.
      return c.sampleSize == kSample64 ? Run<double>(channels, 0, changes) : Run<float>(channels, 0, changes);
    };
    BlockResult block = run(nullptr);
    EXPECT_TRUE(block.tapTouched); // the tap does see an ordinary block
    EXPECT_TRUE(block.passedThrough);
    // Bypassed by a change in the block itself, then by the controller between blocks.
    for (int i = 0; i < 2; ++i) {
      // The first pass shows that a change inside a block already governs that same block. The
      // second sends no change and relies on the value set through the controller at the end of
      // the first.
      block = run(i == 0 ? &bypassOn : nullptr);
      EXPECT_EQ(block.result, kResultOk) << i;
      EXPECT_TRUE(block.passedThrough) << i;
      EXPECT_FALSE(block.tapTouched) << i;
      controller->setParamNormalized(bypass.id, 1.0);
    }
    // The change back takes effect within its own block too, and it leaves the bypass off for the
    // next case, whose first block must reach the tap.
    block = run(&bypassOff);
    EXPECT_TRUE(block.tapTouched);
    EXPECT_TRUE(block.passedThrough);
    // A full stop down to terminate lets the next case call Start on the same instance with
    // another size and arrangement.
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
  }
}

TEST_F(Vst3ProcessRules, EachOutputIsSilentExactlyWhenItsInputIs) {
  struct Case {
    const char* what;
    int32 sampleSize;
    SpeakerArrangement arrangement;
    uint64 inputSilence;
    bool bypassed;
    bool withInput;
    uint64 outputSilence;
  };
  const uint64 all = ~uint64{0};
  // Bit 0 stands for the first channel and bit 1 for the second. Input flags of all ones on a
  // stereo bus must come out as 3, because bits beyond the two channels are dropped. With no input
  // bus both outputs are silent, which is 3 again, whatever the bypass says.
  const Case cases[] = {
      {"stereo, both playing", kSample32, kArrStereo, 0, false, true, 0},
      {"stereo, left silent", kSample32, kArrStereo, 1, false, true, 1},
      {"stereo, right silent", kSample32, kArrStereo, 2, false, true, 2},
      {"stereo, both silent", kSample32, kArrStereo, 3, false, true, 3},
      {"stereo, flags beyond the channels", kSample32, kArrStereo, all, false, true, 3},
      {"stereo, 64-bit, right silent", kSample64, kArrStereo, 2, false, true, 2},
      {"mono, silent", kSample32, kArrMono, 1, false, true, 1},
      {"mono, 64-bit, playing", kSample64, kArrMono, 0, false, true, 0},
      {"stereo, bypassed, left silent", kSample32, kArrStereo, 1, true, true, 1},
      {"stereo, bypassed, 64-bit, both silent", kSample64, kArrStereo, 3, true, true, 3},
      {"no input bus", kSample32, kArrStereo, 0, false, false, 3},
      {"no input bus, bypassed", kSample64, kArrStereo, 0, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start(c.sampleSize, c.arrangement));
    // Set in both directions for each case, because the instance is reused and would otherwise
    // carry over the bypass of the case before.
    controller->setParamNormalized(iplug::IPlugVST3::BypassParamId, c.bypassed ? 1.0 : 0.0);
    const int channels = c.arrangement == kArrMono ? 1 : 2;
    const BlockResult block = c.sampleSize == kSample64
                                  ? Run<double>(channels, c.inputSilence, nullptr, c.withInput)
                                  : Run<float>(channels, c.inputSilence, nullptr, c.withInput);
    EXPECT_EQ(block.result, kResultOk);
    EXPECT_TRUE(block.passedThrough);
    EXPECT_EQ(block.outputSilence, c.outputSilence);
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
  }
}

} // namespace
} // namespace zib::test
