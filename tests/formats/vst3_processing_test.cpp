// A Zib instance driven through the VST3 interfaces as a host drives it: buses, processing in
// both sample sizes and in place, the process context, state, bypass and teardown.
#include <gtest/gtest.h>

#include "tests/support/float_mode.h"
#include "tests/support/float_patterns.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace zib::test {
namespace {

using namespace vst3;

// Enters the module and creates one instance for each test, but leaves it uninitialised: a test
// calls either Start or the component's own initialize.
class Vst3ProcessingTest : public ::testing::Test {
protected:
  TempHome home;
  Vst3Module vst;
  std::unique_ptr<Vst3Instance> plug;

  void SetUp() override {
    ASSERT_TRUE(vst.module.IsLoaded()) << vst.module.Error();
    ASSERT_TRUE(vst.EnterModule());
    plug = std::make_unique<Vst3Instance>(vst);
    ASSERT_TRUE(plug->IsComplete());
  }
  void TearDown() override {
    // The instance goes first, because its code lives in the module that is left on the next line.
    plug.reset();
    vst.ExitModule();
  }
};

// A 32-bit host's samples come back bit for bit: signalling NaNs stay signalling, and with
// denormals-are-zero and flush-to-zero on the host's thread denormals stay denormals.
TEST_F(Vst3ProcessingTest, EveryFragileThirtyTwoBitPatternComesBackInEveryFloatMode) {
  // The maximum block of 4096 equals the block length handed to the pattern check below.
  ASSERT_TRUE(plug->Start(kSample32, kArrStereo, 48000, 4096));
  const std::vector<uint32_t> patterns = zib::test::FragilePatterns();
  // The first pass runs with neither mode bit set, the second with both together.
  for (unsigned mode : {0u, zib::test::DenormalsAreZero | zib::test::FlushToZero}) {
    zib::test::FloatModeScope scope(mode);
    const std::string changed =
        zib::test::FirstChangedPattern(patterns, 4096, [&](float** in, float** out, int n) {
          AudioBusBuffers inBus{};
          AudioBusBuffers outBus{};
          inBus.numChannels = 2;
          outBus.numChannels = 2;
          // The wrapper gets the check's own buffers, so no copy of the samples is made in this
          // callback that could alter a fragile pattern.
          inBus.channelBuffers32 = in;
          outBus.channelBuffers32 = out;
          ProcessData data{};
          data.processMode = kRealtime;
          data.symbolicSampleSize = kSample32;
          data.numSamples = n;
          data.numInputs = 1;
          data.numOutputs = 1;
          data.inputs = &inBus;
          data.outputs = &outBus;
          return plug->processor->process(data) == kResultOk;
        });
    EXPECT_EQ(changed, "") << "MXCSR bits " << mode;
  }
  plug->Stop();
}

TEST_F(Vst3ProcessingTest, BusesAndArrangements) {
  ASSERT_EQ(plug->component->initialize(nullptr), kResultOk);
  EXPECT_EQ(plug->component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(plug->component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(plug->component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(plug->component->getBusCount(kEvent, kOutput), 0);
  BusInfo bus;
  ASSERT_EQ(plug->component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(bus.busType, kMain);
  EXPECT_TRUE(bus.flags & BusInfo::kDefaultActive);
  EXPECT_NE(plug->component->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);
  EXPECT_EQ(plug->component->activateBus(kAudio, kInput, 0, 1), kResultOk);

  struct Case {
    std::vector<SpeakerArrangement> in, out;
    bool accepted;
  };
  // Six speaker bits are set, so this is a six-channel layout, which must be refused even though
  // input and output agree.
  const SpeakerArrangement k51 = 0x3F;
  // A request is accepted when it has one bus each way and both are mono or both are stereo.
  // Mixed, empty, wider, extra and missing buses are refused.
  const Case cases[] = {
      {{kArrMono}, {kArrMono}, true},
      {{kArrStereo}, {kArrStereo}, true},
      {{kArrMono}, {kArrStereo}, false},
      {{kArrStereo}, {kArrMono}, false},
      {{k51}, {k51}, false},
      {{kArrEmpty}, {kArrEmpty}, false},
      {{kArrStereo, kArrStereo}, {kArrStereo}, false},
      {{}, {kArrStereo}, false},
  };
  for (const Case& c : cases) {
    // The call takes pointers to non-const arrangements, so it works on copies and the
    // expectations in the table stay intact.
    auto in = c.in;
    auto out = c.out;
    const tresult result = plug->processor->setBusArrangements(in.data(), static_cast<int32>(in.size()),
                                                               out.data(), static_cast<int32>(out.size()));
    EXPECT_EQ(result == kResultTrue, c.accepted) << in.size() << " in, first " << (in.empty() ? 0 : in[0]);
    if (c.accepted) {
      // An accepted arrangement must show everywhere a host may look: in both directions of
      // getBusArrangement and in the channel count of the bus information.
      SpeakerArrangement now = 0;
      ASSERT_EQ(plug->processor->getBusArrangement(kInput, 0, now), kResultOk);
      EXPECT_EQ(now, c.in[0]);
      ASSERT_EQ(plug->processor->getBusArrangement(kOutput, 0, now), kResultOk);
      EXPECT_EQ(now, c.out[0]);
      ASSERT_EQ(plug->component->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
      EXPECT_EQ(bus.channelCount, c.in[0] == kArrMono ? 1 : 2);
    }
  }
  EXPECT_EQ(plug->processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug->processor->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug->processor->getLatencySamples(), 0u);
  EXPECT_EQ(plug->processor->getTailSamples(), 0u);
  plug->component->terminate();
}

// Sends four differently filled blocks and expects each back exactly. The instance must already be
// started with the size of Sample and the same arrangement. A failed ASSERT leaves this helper but
// not the calling test, which goes on to its next line.
template <typename Sample>
void ExpectPassThrough(Vst3Instance& plug, SpeakerArrangement arrangement, bool inPlace,
                       IParameterChanges* changes = nullptr) {
  const int channels = arrangement == kArrMono ? 1 : 2;
  const int frames = 300; // not a power of two, and shorter than the maximum block
  BusBuffers<Sample> in(channels, frames), out(channels, frames);
  for (int block = 0; block < 4; ++block) {
    FillSignal(in, frames, block);
    // The copy has to be made before processing, because in place the output overwrites the input
    // and there would be nothing left to compare with.
    const auto original = in.channels;
    BusBuffers<Sample>& target = inPlace ? in : out;
    // The same parameter changes, if given, go with each of the four blocks.
    ASSERT_EQ(plug.Process(in, target, frames, nullptr, changes), kResultOk);
    for (int c = 0; c < channels; ++c)
      ASSERT_EQ(target.channels[static_cast<size_t>(c)], original[static_cast<size_t>(c)])
          << "block " << block << " channel " << c;
  }
}

TEST_F(Vst3ProcessingTest, PassesAudioThroughInBothSampleSizes) {
  struct Case {
    int32 sampleSize;
    SpeakerArrangement arrangement;
    bool inPlace;
  };
  const Case cases[] = {{kSample32, kArrStereo, false}, {kSample64, kArrStereo, false},
                        {kSample32, kArrMono, false},   {kSample64, kArrMono, false},
                        {kSample32, kArrStereo, true},  {kSample64, kArrStereo, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.sampleSize << " arrangement " << c.arrangement
                                    << " in place " << c.inPlace);
    ASSERT_TRUE(plug->Start(c.sampleSize, c.arrangement));
    if (c.sampleSize == kSample64)
      ExpectPassThrough<double>(*plug, c.arrangement, c.inPlace);
    else
      ExpectPassThrough<float>(*plug, c.arrangement, c.inPlace);
    plug->Stop();
  }
}

// The setup promises at most 64 frames, yet one block brings 5000. That is 78 times 64 with 8 left
// over, so a wrapper that dropped the tail or stopped at the promised size would be caught.
TEST_F(Vst3ProcessingTest, BlocksLongerThanTheSetupStillPassThrough) {
  ASSERT_TRUE(plug->Start(kSample32, kArrStereo, 44100, 64));
  const int frames = 5000;
  BusBuffers<float> in(2, frames), out(2, frames);
  FillSignal(in, frames);
  ASSERT_EQ(plug->Process(in, out, frames), kResultOk);
  EXPECT_EQ(out.channels, in.channels);
  plug->Stop();
}

TEST_F(Vst3ProcessingTest, ParameterFlushAndContextOnlyBlocksAreAccepted) {
  ASSERT_TRUE(plug->Start(kSample32));
  // No samples, buses or buffers are given, so process must not reach for any. The second call
  // adds a playing context to the same empty block.
  ProcessData flush{};
  flush.symbolicSampleSize = kSample32;
  EXPECT_EQ(plug->processor->process(flush), kResultOk);
  ProcessContext context{};
  context.state = ProcessContext::kPlaying;
  flush.processContext = &context;
  EXPECT_EQ(plug->processor->process(flush), kResultOk);
  plug->Stop();
}

TEST_F(Vst3ProcessingTest, BypassIsTheOnlyParameterAndPassesAudioThrough) {
  ASSERT_EQ(plug->controller->getParameterCount(), 1);
  ParameterInfo info;
  ASSERT_EQ(plug->controller->getParameterInfo(0, info), kResultOk);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsBypass);
  EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  EXPECT_EQ(std::u16string(info.title), u"Bypass");
  EXPECT_NE(plug->controller->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(plug->controller->getParamNormalized(info.id), 0.0);

  // The change travels with the blocks themselves, and the controller must then report the value
  // that the processor received.
  OneParameterChange bypassOn(info.id, 1.0);
  ASSERT_TRUE(plug->Start(kSample64));
  ExpectPassThrough<double>(*plug, kArrStereo, false, &bypassOn);
  EXPECT_EQ(plug->controller->getParamNormalized(info.id), 1.0);
  plug->Stop();
  ASSERT_TRUE(plug->Start(kSample32));
  // This run sends no change of its own; the bypass is switched off explicitly by the run after
  // it.
  ExpectPassThrough<float>(*plug, kArrStereo, true);
  OneParameterChange bypassOff(info.id, 0.0);
  ExpectPassThrough<float>(*plug, kArrStereo, false, &bypassOff);
  EXPECT_EQ(plug->controller->getParamNormalized(info.id), 0.0);
  plug->Stop();

  String128 text{};
  ASSERT_EQ(plug->controller->getParamStringByValue(info.id, 1.0, text), kResultOk);
  // Normalised values lie between 0 and 1, so -1 shows up if the call reports success without
  // writing a result.
  ParamValue back = -1;
  ASSERT_EQ(plug->controller->getParamValueByString(info.id, text, back), kResultOk);
  EXPECT_EQ(back, 1.0);
}

TEST_F(Vst3ProcessingTest, StateSavesAndLoadsCleanly) {
  ASSERT_EQ(plug->component->initialize(nullptr), kResultOk);
  // Saved before anything is changed, this state serves both as the contrast to the bypassed one
  // and, at the end, as the way back to it.
  MemoryStream fresh;
  ASSERT_EQ(plug->component->getState(&fresh), kResultOk);
  MemoryStream controllerState;
  ASSERT_EQ(plug->controller->getState(&controllerState), kResultOk);
  EXPECT_TRUE(controllerState.bytes.empty());

  // The bypass flag is the whole component state; it travels to a second instance.
  ParameterInfo info;
  ASSERT_EQ(plug->controller->getParameterInfo(0, info), kResultOk);
  ASSERT_EQ(plug->controller->setParamNormalized(info.id, 1.0), kResultOk);
  MemoryStream bypassed;
  ASSERT_EQ(plug->component->getState(&bypassed), kResultOk);
  EXPECT_NE(bypassed.bytes, fresh.bytes);

  Vst3Instance second(vst);
  ASSERT_TRUE(second.IsComplete());
  ASSERT_EQ(second.component->initialize(nullptr), kResultOk);
  // Writing left the position at the end of the stream, and each load moves it on again, so it is
  // rewound before every read.
  bypassed.position = 0;
  ASSERT_EQ(second.component->setState(&bypassed), kResultOk);
  bypassed.position = 0;
  ASSERT_EQ(second.controller->setComponentState(&bypassed), kResultOk);
  EXPECT_EQ(second.controller->getParamNormalized(info.id), 1.0);
  controllerState.position = 0;
  EXPECT_EQ(second.controller->setState(&controllerState), kResultOk);

  // An empty stream, as a host sends for a new project, loads too and means "not bypassed".
  MemoryStream empty;
  // The second instance is bypassed at this point, so reading 0 afterwards proves that the empty
  // stream really reset the flag.
  ASSERT_EQ(second.component->setState(&empty), kResultOk);
  EXPECT_EQ(second.controller->getParamNormalized(info.id), 0.0);
  fresh.position = 0;
  // The first instance has been bypassed since before its second save, so this load has something
  // to undo.
  ASSERT_EQ(plug->component->setState(&fresh), kResultOk);
  EXPECT_EQ(plug->controller->getParamNormalized(info.id), 0.0);
  second.component->terminate();
  plug->component->terminate();
}

TEST_F(Vst3ProcessingTest, InstanceIsDestroyedByItsLastRelease) {
  // Taken while the instance from SetUp is alive, so the count includes its threads, and success
  // later means strictly fewer than this.
  const int withInstance = ThreadCount();
  ASSERT_TRUE(plug->Start(kSample32));
  plug->Stop();
  // The query adds a reference that outlives the fixture's own, which are given up on the next
  // line.
  auto processor = Ptr<IAudioProcessor>::Query(plug->component.get());
  plug.reset();
  // One reference is still ours: the instance still answers.
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
  processor.Reset();
  // Threads may take a moment to end after the last release, so the count is polled every 5 ms, up
  // to 2000 times or about ten seconds, and the wait stops as soon as it drops.
  for (int i = 0; i < 2000 && ThreadCount() >= withInstance; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LT(ThreadCount(), withInstance);
}

} // namespace
} // namespace zib::test
