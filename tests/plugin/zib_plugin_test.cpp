/*
 * Runs small blocks of known samples through a real plug-in instance and checks the outputs, the
 * envelope and the tap that the engine reads. For each frame the largest absolute channel value
 * drives the envelope, while the mean of the channels goes into a ring of 4096 samples. Other
 * tests cover the fixed configuration, the editor's layout, a creation that fails, and the engine
 * that all instances in the module share. A new instance has coefficients of 0 until Reset is
 * called, so tests that expect smoothing call it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "framework/module_lock.h"
#include "plugin/zib_plugin.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_os.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class ZibTest : public ::testing::Test {
protected:
  // Declared before the plug-in, so that its folders are there when the plug-in is created and
  // remain until it is gone.
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug;

  void SetUp() override { plug.reset(static_cast<Zib*>(CreatePlugin(nullptr))); }
  void TearDown() override { plug.reset(); }

  // Runs one block of the given channels (each the same length) into fresh outputs.
  std::vector<std::vector<double>> Run(std::vector<std::vector<double>> in, int outputs) {
    // With no input channel there is no length to take, so such a block has 64 frames.
    const int frames = in.empty() ? 64 : static_cast<int>(in[0].size());
    // The filler 123 matches no expected output, so a sample the plug-in failed to write shows up.
    std::vector<std::vector<double>> out(outputs, std::vector<double>(frames, 123.0));
    std::vector<double*> ins, outs;
    for (auto& c : in)
      ins.push_back(c.data());
    for (auto& c : out)
      outs.push_back(c.data());
    plug->ProcessDouble(ins.data(), static_cast<int>(ins.size()), outs.data(), outputs, frames);
    return out;
  }

  // The mask wraps a running index into the 4096 slots, so index 5000 reads slot 904. The write
  // index names the next slot to fill, and one less is the newest sample.
  float Ring(uint32_t index) const { return plug->GetTap().ring[index & 4095].load(); }
};

} // namespace

TEST(PluginConfigTest, HoldsTheDeliverablesFixedDescription) {
  const iplug::PluginConfig c = zib::MakePluginConfig();
  EXPECT_EQ(c.nParams, 0);
  EXPECT_EQ(c.nPresets, 1);
  // These comparisons look at the characters; a plain equality would compare the pointers.
  EXPECT_STREQ(c.channelIO, "1-1 2-2");
  EXPECT_STREQ(c.pluginName, "Zib");
  EXPECT_STREQ(c.productName, "Zib");
  EXPECT_STREQ(c.makerName, "Brimvale");
  EXPECT_EQ(c.vendorVersion, 65536);
  EXPECT_EQ(c.uniqueId, 0x5a696270); // 'Z' 'i' 'b' 'p'
  EXPECT_EQ(c.makerId, 0x426d566c);  // 'B' 'm' 'V' 'l'
  EXPECT_EQ(c.latency, 0);
  EXPECT_FALSE(c.takesMidiInput || c.givesMidiOutput || c.supportsMpe || c.keepsStateAsChunk);
  EXPECT_EQ(c.plugType, 0);
  EXPECT_TRUE(c.hasEditor);
  EXPECT_EQ(c.editorWidth, 296);
  EXPECT_EQ(c.editorHeight, 711);
  // The limits are a third and three times the editor's size: 296 / 3 rounds down to 98 and 296 *
  // 3 = 888, and likewise 711 gives 237 and 2133.
  EXPECT_EQ(c.minWidth, 98);
  EXPECT_EQ(c.maxWidth, 888);
  EXPECT_EQ(c.minHeight, 237);
  EXPECT_EQ(c.maxHeight, 2133);
  EXPECT_FALSE(c.hostResize);
  EXPECT_STREQ(c.bundleId, "");
  EXPECT_STREQ(c.appGroupId, "");
}

TEST_F(ZibTest, ResetDerivesTheCoefficientsFromTheSampleRate) {
  struct Case {
    double rate;
    float attack, release, tapRate;
  };
  // The expected values fit exp(-1 / (rate * t)) with t = 2 ms for the attack and 80 ms for the
  // release: at 48000 that is exp(-1 / 96) = 0.98964 and exp(-1 / 3840) = 0.99974. Zero, negative
  // and NaN rates fall back to 44100. NaN needs its own row because it compares false with
  // everything, so a plain test for rate <= 0 would let it through.
  const Case cases[] = {
      {48000.0, 0.98963737f, 0.99973965f, 48000.0f}, {44100.0, 0.98872614f, 0.99971658f, 44100.0f},
      {0.0, 0.98872614f, 0.99971658f, 44100.0f},     {-96000.0, 0.98872614f, 0.99971658f, 44100.0f},
      {NaN, 0.98872614f, 0.99971658f, 44100.0f},
  };
  for (const Case& c : cases) {
    plug->Reset(c.rate);
    EXPECT_FLOAT_EQ(plug->GetAttackCoeff(), c.attack) << c.rate;
    EXPECT_FLOAT_EQ(plug->GetReleaseCoeff(), c.release) << c.rate;
    // The tap must carry the rate really used, so after an unusable one it reads 44100 and not the
    // value passed in.
    EXPECT_EQ(plug->GetTap().sampleRate.load(), c.tapRate) << c.rate;
    EXPECT_EQ(plug->GetEnvelope(), 0.0f);
  }
}

TEST_F(ZibTest, ConstructionLeavesAFreshTapRegisteredWithTheEngine) {
  const zib::AudioTap& tap = plug->GetTap();
  EXPECT_EQ(tap.time.load(), 0);
  EXPECT_EQ(tap.level.load(), 0.0f);
  EXPECT_TRUE(tap.live.load());
  EXPECT_EQ(tap.writeIndex.load(), 0u);
  EXPECT_EQ(tap.sampleRate.load(), 48000.0f);
  EXPECT_EQ(plug->GetAttackCoeff(), 0.0f);

  // Before any reset the coefficients are 0, so the envelope is the block's last peak.
  Run({{0.25, 0.75, 0.5}}, 1);
  // With a coefficient of 0 the step (e - c) * k + c is just c, so the last frame's 0.5 remains
  // and the earlier 0.75 leaves no trace.
  EXPECT_EQ(plug->GetEnvelope(), 0.5f);
  // Starts as the opposite of the expected answer, so the call itself has to set it.
  bool anyFresh = false;
  EXPECT_EQ(plug->GetEngine()->PeakTapLevel(anyFresh, false), 0.5f);
  EXPECT_TRUE(anyFresh);
}

TEST_F(ZibTest, DestructionUnregistersTheTap) {
  // Gives the tap a level of 0.9, which the engine would still report if the tap stayed
  // registered.
  Run({{0.9}}, 1);
  // This shared pointer keeps the engine alive for the questions asked after the first plug-in is
  // gone.
  std::shared_ptr<zib::Engine> engine = plug->GetEngine();
  std::unique_ptr<Zib> second(static_cast<Zib*>(CreatePlugin(nullptr)));
  EXPECT_EQ(second->GetEngine(), engine) << "one engine per module";
  plug.reset();
  bool anyFresh = true;
  EXPECT_EQ(engine->PeakTapLevel(anyFresh, false), 0.0f);
  EXPECT_FALSE(anyFresh);
}

TEST_F(ZibTest, WorkedExampleAndEnvelopeRules) {
  plug->Reset(48000.0);
  Run({{0.5}}, 1);
  // One frame from 0: (0 - 0.5) * 0.98963737 + 0.5 = 0.0051813.
  EXPECT_NEAR(plug->GetEnvelope(), 0.0051813f, 1e-7f);
  EXPECT_EQ(plug->GetTap().level.load(), plug->GetEnvelope());

  // Constant full scale on both channels: ring samples 1.0, envelope rising by the attack.
  plug->Reset(48000.0);
  Run({std::vector<double>(3, 1.0), std::vector<double>(3, 1.0)}, 2);
  // Repeats the attack step by hand. The peak of 1 stays above the envelope in all three frames,
  // so the release plays no part, and the result is about 0.0308.
  float e = 0.0f;
  for (int i = 0; i < 3; ++i)
    e = (e - 1.0f) * 0.98963737f + 1.0f;
  EXPECT_FLOAT_EQ(plug->GetEnvelope(), e);
  EXPECT_EQ(Ring(plug->GetTap().writeIndex.load() - 1), 1.0f);

  // Opposite halves: peak 0.5, mean 0.
  plug->Reset(48000.0);
  // The peak is taken from each channel's absolute value before mixing, so channels that cancel in
  // the ring still raise the envelope.
  Run({{0.5}, {-0.5}}, 2);
  EXPECT_NEAR(plug->GetEnvelope(), 0.0051813f, 1e-7f);
  EXPECT_EQ(Ring(plug->GetTap().writeIndex.load() - 1), 0.0f);
}

TEST_F(ZibTest, AnEnvelopeBelowTheFloorBecomesExactlyZero) {
  plug->Reset(48000.0);
  // One frame at 1e-6 leaves about 1.04e-8, just above the floor of 1e-9.
  Run({{1e-6}}, 1);
  EXPECT_GT(plug->GetEnvelope(), 0.0f);
  float last = 0.0f;
  // A silent block of 4096 frames multiplies the envelope by about 0.344: 1.04e-8 becomes 3.6e-9,
  // then 1.2e-9, and the third block would give 4.2e-10, which is set to 0. The limit of ten
  // blocks ends the loop even if the floor does not work.
  for (int blocks = 0; blocks < 10 && plug->GetEnvelope() > 0.0f; ++blocks) {
    last = plug->GetEnvelope();
    Run({std::vector<double>(4096, 0.0)}, 1);
  }
  EXPECT_GE(last, 1e-9f);
  EXPECT_GT(last * std::pow(0.99973965f, 4096.0f), 0.0f) << "decay alone would not reach 0";
  EXPECT_EQ(plug->GetEnvelope(), 0.0f);
  EXPECT_EQ(plug->GetTap().level.load(), 0.0f);
}

TEST_F(ZibTest, NotANumberNeverRaisesThePeakButReachesTheRing) {
  plug->Reset(48000.0);
  Run({{0.5, NaN}}, 1);
  const float afterHalf = (0.0f - 0.5f) * 0.98963737f + 0.5f;
  // NaN frame: c = 0, c > e is false, so the envelope decays by the release coefficient.
  EXPECT_FLOAT_EQ(plug->GetEnvelope(), (afterHalf - 0.0f) * 0.99973965f);
  // The first block after construction starts at slot 0, so the second frame is in slot 1. Its NaN
  // goes through the mean into the ring, while the envelope stays finite.
  EXPECT_TRUE(std::isnan(Ring(1)));
  EXPECT_EQ(plug->GetTap().level.load(), plug->GetEnvelope());
}

TEST_F(ZibTest, FiveThousandFramesPutTheNewestSampleAtIndex903) {
  plug->Reset(48000.0);
  std::vector<double> block(1000);
  for (int b = 0; b < 5; ++b) {
    // Each sample encodes its own frame number. Dividing by 8192, a power of two, keeps the values
    // exact as floats, so they can be compared for equality.
    for (int i = 0; i < 1000; ++i)
      block[i] = (b * 1000 + i) / 8192.0;
    Run({block}, 1);
  }
  EXPECT_EQ(plug->GetTap().writeIndex.load(), 5000u);
  // Frame 4999 lands in slot 4999 - 4096 = 903. Slot 904 is the next to be overwritten and still
  // holds frame 904, the oldest.
  EXPECT_EQ(Ring(903), static_cast<float>(4999 / 8192.0));
  EXPECT_EQ(Ring(902), static_cast<float>(4998 / 8192.0));
  EXPECT_EQ(Ring(904), static_cast<float>((4999 - 4095) / 8192.0)) << "the oldest sample kept";
}

TEST_F(ZibTest, OutputsFollowTheChannelRules) {
  plug->Reset(44100.0);
  // Mono in, two outputs: the input on both.
  auto out = Run({{0.1, -0.2, 0.3}}, 2);
  EXPECT_EQ(out[0], (std::vector<double>{0.1, -0.2, 0.3}));
  EXPECT_EQ(out[1], (std::vector<double>{0.1, -0.2, 0.3}));
  // Stereo: left to left, right to right, bit for bit.
  out = Run({{0.1, 1e-300}, {-0.7, 0.123456789012345}}, 2);
  // 1e-300 is too small for a float and the other long value has too many digits, so equality
  // shows that the outputs do not pass through the float mix.
  EXPECT_EQ(out[0], (std::vector<double>{0.1, 1e-300}));
  EXPECT_EQ(out[1], (std::vector<double>{-0.7, 0.123456789012345}));
  // No input: silence on every output, ring samples 0, the envelope only decays.
  Run({{0.8}}, 1);
  const float before = plug->GetEnvelope();
  out = Run({}, 2);
  EXPECT_EQ(out[0], std::vector<double>(64, 0.0));
  EXPECT_EQ(out[1], std::vector<double>(64, 0.0));
  // Without input the peak is 0 in all 64 frames, so each one multiplies the envelope by the
  // release coefficient, to about 0.982 of its value in total.
  EXPECT_FLOAT_EQ(plug->GetEnvelope(), before * std::pow(0.99971658f, 64.0f));
  EXPECT_EQ(Ring(plug->GetTap().writeIndex.load() - 1), 0.0f);
}

TEST_F(ZibTest, InPlaceBuffersAreLeftAsTheyAre) {
  std::vector<double> left{0.25, NaN, -1.5}, right{0.0, 2.0, -0.0};
  double* bufs[] = {left.data(), right.data()};
  // The same pointers serve as inputs and outputs, so whatever the plug-in writes there would
  // replace its own input.
  plug->ProcessDouble(bufs, 2, bufs, 2, 3);
  EXPECT_EQ(left[0], 0.25);
  // NaN is unequal even to itself, so this channel cannot be compared as a whole vector.
  EXPECT_TRUE(std::isnan(left[1]));
  EXPECT_EQ(left[2], -1.5);
  EXPECT_EQ(right, (std::vector<double>{0.0, 2.0, -0.0}));
}

TEST_F(ZibTest, LiveFollowsTheTransportAndTheBlockIsStamped) {
  struct Case {
    bool running, recording, live;
  };
  // The tap is live unless the transport runs without recording; the four rows are all the
  // combinations.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
  int64_t lastTime = 0;
  for (const Case& c : cases) {
    plug->SetTransportState({c.running, c.recording});
    Run({{0.1}}, 1);
    EXPECT_EQ(plug->GetTap().live.load(), c.live) << c.running << c.recording;
    const int64_t t = plug->GetTap().time.load();
    // Two blocks may get the same clock reading, so equal stamps are allowed, but a stamp must not
    // go backwards or stay at its initial 0.
    EXPECT_GE(t, lastTime);
    EXPECT_GT(t, 0);
    lastTime = t;
  }
}

TEST_F(ZibTest, TheStandaloneNeverFillsTheTransportSoItsTapIsAlwaysLive) {
  for (int i = 0; i < 3; ++i) {
    Run({{0.1, 0.2}, {0.3, 0.4}}, 2);
    EXPECT_TRUE(plug->GetTap().live.load());
  }
}

TEST_F(ZibTest, ThirtyTwoBitHostsGetTheSameSamplesBack) {
  std::vector<float> left{0.5f, -0.25f, 1e-30f}, right{0.75f, -1.0f, 3.0f};
  std::vector<float> outL(3), outR(3);
  const float* ins[] = {left.data(), right.data()};
  float* outs[] = {outL.data(), outR.data()};
  plug->ProcessFloat(ins, 2, outs, 2, 3);
  EXPECT_EQ(outL, left);
  EXPECT_EQ(outR, right);
}

TEST_F(ZibTest, MakeGraphicsBuildsTheEditorAndTheLayoutAttachesTheDisplayOnce) {
  iplug::igraphics::IGraphics* g = plug->OpenEditor();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(), 296);
  EXPECT_EQ(g->Height(), 711);
  EXPECT_EQ(g->FPS(), 60);
  EXPECT_EQ(g->GetDrawScale(), 1.0f);
  const int controls = g->NControls();
  ASSERT_GE(controls, 1);
  // Opening the editor has already laid it out, so this second call must find the controls in
  // place and add none.
  plug->LayoutUI(*g);
  EXPECT_EQ(g->NControls(), controls) << "laying out again changes nothing";
  plug->CloseEditor();
}

TEST(CreatePluginTest, AFailingConstructionPropagatesAndLeavesTheLockFree) {
  zib::test::TempHome home;
  // A data folder that cannot be made: its parent is a plain file.
  const std::string file = (home.Root() / "not-a-folder").string();
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Both this folder and HOME below lie under the plain file, so neither can be created.
  home.PointDataHome(home.Root() / "not-a-folder" / "data");
  zib::test::ScopedEnv homeVariable("HOME", file + "/home");
  // The delete matters only if creation wrongly succeeds; the instance is then freed and the check
  // fails.
  EXPECT_THROW(delete CreatePlugin(nullptr), std::exception);
  // Getting the lock at once shows that nobody holds it. The fatal form stops the test on failure,
  // so the unlock below runs only on a lock that was taken.
  ASSERT_TRUE(iplug::ModuleCreationLock().try_lock()) << "the lock is left on failure";
  iplug::ModuleCreationLock().unlock();

  // HOME keeps its unusable value until the test ends, so this creation has to work through the
  // data folder alone.
  home.PointDataHome(home.Root() / "data");
  std::unique_ptr<iplug::IPlugAPP> plug(CreatePlugin(nullptr));
  EXPECT_NE(plug, nullptr) << "a later creation works";
  // The new instance is still alive here, so the lock covers creation and not the instance's
  // lifetime.
  ASSERT_TRUE(iplug::ModuleCreationLock().try_lock()) << "the lock is left after creating";
  iplug::ModuleCreationLock().unlock();
}

TEST_F(ZibTest, AnActiveInstanceIsCountedInTheSharedEngineUntilItStopsOrGoesAway) {
  const std::shared_ptr<zib::Engine> engine = plug->GetEngine();
  // Reads the engine's state afresh on each call and extracts the number of active instances from
  // it.
  const auto count = [&] { return zib::ProcessingInstances(engine->ProcessingState()); };
  ASSERT_EQ(count(), 0u);
  plug->SetActive(true);
  EXPECT_EQ(count(), 1u);
  // Keeps the whole state, not just the count, so that the comparison after the repeated call
  // notices any change at all.
  const uint64_t once = engine->ProcessingState();
  plug->SetActive(true); // the same state again changes nothing
  EXPECT_EQ(engine->ProcessingState(), once);
  {
    // The inner scope destroys this instance without a SetActive(false), so its destruction has to
    // take it out of the count.
    std::unique_ptr<Zib> other(static_cast<Zib*>(CreatePlugin(nullptr)));
    ASSERT_EQ(other->GetEngine(), engine);
    other->SetActive(true);
    EXPECT_EQ(count(), 2u);
  } // destroyed while active
  EXPECT_EQ(count(), 1u);
  plug->SetActive(false);
  EXPECT_EQ(count(), 0u);
  // Stopping twice must not subtract twice: the count is unsigned and would wrap from 0 to a huge
  // number.
  plug->SetActive(false);
  EXPECT_EQ(count(), 0u);
  EXPECT_NE(engine->ProcessingState(), once) << "a start since";
}
