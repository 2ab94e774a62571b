// The audio path against the measurement written frame by frame, the way it reads when first
// described: random blocks of random sizes, mono and stereo, 32-bit and 64-bit samples, under
// every floating-point mode a host may set. Envelope, level, write index, every ring sample
// and every output sample must match bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "plugin/zib_plugin.h"
#include "tests/support/float_mode.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int RingSize = zib::AudioTap::RingSize;

// The plug-in's block, literally: per frame, per channel in order; then the stores; then the
// outputs.
struct Reference {
  float envelope = 0.0f;
  float attack = 0.0f;
  float release = 0.0f;
  float level = 0.0f;
  uint32_t writeIndex = 0;
  std::vector<float> ring = std::vector<float>(RingSize, 0.0f);
  // Slots whose sum met two NaNs: the payload of such a sum is the compiler's pick in this
  // form (C++ leaves it open), so there only NaN-ness is compared.
  std::vector<bool> twoNaNs = std::vector<bool>(RingSize, false);

  template <typename Sample>
  void Process(Sample* const* inputs, int n, Sample* const* outputs, int m, int frames) {
    const float inv = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    float e = envelope;
    uint32_t w = writeIndex;
    for (int i = 0; i < frames; ++i) {
      float c = 0.0f;
      float s = 0.0f;
      bool nanMet = false;
      for (int j = 0; j < n; ++j) {
        const Sample x = inputs[j][i];
        const float a = static_cast<float>(std::fabs(x));
        if (a > c)
          c = a;
        nanMet = nanMet || (std::isnan(s) && std::isnan(x));
        s = s + static_cast<float>(x);
      }
      ring[w % RingSize] = s * inv;
      twoNaNs[w % RingSize] = nanMet;
      w = w + 1;
      const float k = c > e ? attack : release;
      e = (e - c) * k + c;
    }
    writeIndex = w;
    if (!std::isfinite(e) || e < 1e-9f)
      e = 0.0f;
    envelope = e;
    level = e;
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < frames; ++i) {
        if (n == 0)
          outputs[j][i] = 0;
        else if (outputs[j] != inputs[std::min(j, n - 1)])
          outputs[j][i] = inputs[std::min(j, n - 1)][i];
      }
    }
  }
};

template <typename Sample> using Bits = std::conditional_t<sizeof(Sample) == 4, uint32_t, uint64_t>;

template <typename Sample> Bits<Sample> BitsOf(Sample x) { return std::bit_cast<Bits<Sample>>(x); }

// Samples of every kind the measurement treats differently: ordinary levels, zeros of both
// signs, denormals, values beyond float range, infinities, quiet and signalling NaNs with
// random payloads, and arbitrary bit patterns.
template <typename Sample> class SampleSource {
public:
  explicit SampleSource(uint32_t seed) : rng(seed) {}

  Sample Next() {
    using B = Bits<Sample>;
    constexpr int mantissaBits = std::numeric_limits<Sample>::digits - 1;
    constexpr B signBit = B(1) << (sizeof(Sample) * 8 - 1);
    constexpr B exponentMask = signBit - (B(1) << mantissaBits);
    const B sign = Pick(2) ? signBit : 0;
    const B mantissa = static_cast<B>(rng()) & ((B(1) << mantissaBits) - 1);
    switch (Pick(20)) {
    case 0:
      return std::bit_cast<Sample>(sign);
    case 1: // denormal
      return std::bit_cast<Sample>(sign | (mantissa ? mantissa : 1));
    case 2: // infinity
      return std::bit_cast<Sample>(sign | exponentMask);
    case 3: // NaN, quiet or signalling
      return std::bit_cast<Sample>(sign | exponentMask | (mantissa ? mantissa : 1));
    case 4: // around the float denormal range, also from 64-bit samples
      return static_cast<Sample>(std::ldexp(Uniform(), -126 - Pick(30)));
    case 5: // beyond float range when 64-bit
      return static_cast<Sample>(
          std::ldexp(Uniform(), sizeof(Sample) == 8 ? 120 + Pick(20) : 100 + Pick(27)));
    case 6:
    case 7: { // any pattern
      B bits = static_cast<B>(rng());
      if constexpr (sizeof(B) == 8)
        bits = (bits << 32) ^ static_cast<B>(rng());
      return std::bit_cast<Sample>(bits);
    }
    case 8: // a value that needs rounding on the way to float
      return static_cast<Sample>(Uniform() * (1.0 + std::ldexp(1.0, -40)));
    default:
      return static_cast<Sample>(Uniform() * 1.5);
    }
  }
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
  double Uniform() { return std::uniform_real_distribution<double>(-1.0, 1.0)(rng); }

  std::mt19937 rng;
};

template <typename Sample> void RunRandomBlocks(Zib& plug, unsigned mode, uint32_t seed, int blocks) {
  SampleSource<Sample> source(seed);
  Reference ref;
  constexpr int MaxFrames = 5000;
  std::vector<std::vector<Sample>> in(2, std::vector<Sample>(MaxFrames)),
      out(2, std::vector<Sample>(MaxFrames));
  std::vector<std::vector<Sample>> refOut(2, std::vector<Sample>(MaxFrames));
  struct Layout {
    int inputs, outputs;
  };
  const Layout layouts[] = {{1, 1}, {2, 2}, {1, 2}, {0, 2}, {2, 1}, {0, 1}};
  for (int b = 0; b < blocks; ++b) {
    if (source.Pick(16) == 0) {
      const double rates[] = {48000.0, 44100.0, 96000.0, 0.0, 8000.0};
      plug.Reset(rates[source.Pick(5)]);
      ref.envelope = 0.0f;
    }
    ref.attack = plug.GetAttackCoeff();
    ref.release = plug.GetReleaseCoeff();
    const Layout layout = layouts[source.Pick(6)];
    const int sizes[] = {1 + static_cast<int>(source.Pick(7)), 1 + static_cast<int>(source.Pick(600)),
                         static_cast<int>(source.Pick(MaxFrames)) + 1, 512};
    const int frames = sizes[source.Pick(4)];
    // Now and then a quiet block, so the envelope decays to its floor.
    const bool quiet = source.Pick(5) == 0;
    for (auto& channel : in)
      for (int i = 0; i < frames; ++i)
        channel[i] = quiet ? static_cast<Sample>(source.Uniform() * 1e-12) : source.Next();
    const bool inPlace = layout.inputs == layout.outputs && source.Pick(2) == 0;
    for (int c = 0; c < 2; ++c) {
      std::fill(out[c].begin(), out[c].end(), static_cast<Sample>(123));
      std::fill(refOut[c].begin(), refOut[c].end(), static_cast<Sample>(123));
    }
    std::vector<std::vector<Sample>> refIn = in;
    Sample* ins[] = {in[0].data(), in[1].data()};
    Sample* outs[] = {inPlace ? in[0].data() : out[0].data(), inPlace ? in[1].data() : out[1].data()};
    Sample* refIns[] = {refIn[0].data(), refIn[1].data()};
    Sample* refOuts[] = {inPlace ? refIn[0].data() : refOut[0].data(),
                         inPlace ? refIn[1].data() : refOut[1].data()};
    {
      zib::test::FloatModeScope scope(mode);
      if constexpr (sizeof(Sample) == 4)
        plug.ProcessFloat(ins, layout.inputs, outs, layout.outputs, frames);
      else
        plug.ProcessDouble(ins, layout.inputs, outs, layout.outputs, frames);
      ref.Process(refIns, layout.inputs, refOuts, layout.outputs, frames);
    }

    SCOPED_TRACE(testing::Message() << "block " << b << ", " << layout.inputs << " in, " << layout.outputs
                                    << " out, " << frames << " frames, in place " << inPlace);
    const zib::AudioTap& tap = plug.GetTap();
    ASSERT_EQ(BitsOf(plug.GetEnvelope()), BitsOf(ref.envelope));
    ASSERT_EQ(BitsOf(tap.level.load()), BitsOf(ref.level));
    ASSERT_EQ(tap.writeIndex.load(), ref.writeIndex);
    for (int r = 0; r < RingSize; ++r) {
      const float got = tap.ring[r].load();
      if (ref.twoNaNs[r])
        ASSERT_TRUE(std::isnan(got) && std::isnan(ref.ring[r])) << "ring " << r;
      else
        ASSERT_EQ(BitsOf(got), BitsOf(ref.ring[r])) << "ring " << r;
    }
    for (int c = 0; c < layout.outputs; ++c) {
      const Sample* got = outs[c];
      const Sample* want = refOuts[c];
      for (int i = 0; i < frames; ++i)
        ASSERT_EQ(BitsOf(got[i]), BitsOf(want[i])) << "output " << c << " frame " << i;
    }
  }
}

template <typename Sample> void RunEveryMode() {
  uint32_t seed = sizeof(Sample) == 4 ? 1234u : 5678u;
  for (const zib::test::FloatMode& mode : zib::test::FloatModes) {
    SCOPED_TRACE(mode.name);
    zib::test::TempHome home;
    std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
    // The first blocks run before any reset, with both coefficients 0.
    RunRandomBlocks<Sample>(*plug, mode.bits, seed++, 400);
    if (testing::Test::HasFatalFailure())
      return;
  }
}

} // namespace

TEST(ProcessReferenceTest, ThirtyTwoBitBlocksMatchTheFrameByFrameMeasurement) { RunEveryMode<float>(); }

TEST(ProcessReferenceTest, SixtyFourBitBlocksMatchTheFrameByFrameMeasurement) { RunEveryMode<double>(); }
