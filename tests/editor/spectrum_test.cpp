// The overlay's spectrum: band edges per sample rate, the dB mapping, a sine landing in its band,
// and the transform against a literal per-stage reference.
#include "plugin/spectrum.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using zib::ComputeSpectrum;
using zib::SpectrumBands;
using zib::SpectrumSize;

struct BandCase {
  float rate;
  std::pair<int, int> bins[SpectrumBands]; // inclusive, below bin 1024
};

TEST(SpectrumBands, BinsPerSampleRate) {
  const BandCase cases[] = {
      {48000.0f,
       {{2, 4},
        {4, 7},
        {7, 12},
        {12, 21},
        {21, 36},
        {36, 61},
        {61, 104},
        {104, 177},
        {177, 301},
        {301, 511}}},
      {44100.0f,
       {{2, 4},
        {4, 8},
        {8, 13},
        {13, 23},
        {23, 39},
        {39, 66},
        {66, 113},
        {113, 193},
        {193, 328},
        {328, 557}}},
      {96000.0f,
       {{1, 2}, {2, 3}, {3, 6}, {6, 10}, {10, 18}, {18, 30}, {30, 52}, {52, 88}, {88, 150}, {150, 255}}},
  };
  for (const auto& c : cases)
    for (int b = 0; b < SpectrumBands; ++b) {
      int first = 0, end = 0;
      zib::SpectrumBandBins(b, c.rate, first, end);
      EXPECT_EQ(first, c.bins[b].first) << c.rate << " Hz band " << b;
      EXPECT_EQ(end - 1, c.bins[b].second) << c.rate << " Hz band " << b;
    }
}

TEST(SpectrumBands, RatesBelowEightKilohertzUseEightKilohertz) {
  for (float rate : {0.0f, -44100.0f, 4000.0f, std::numeric_limits<float>::quiet_NaN()})
    for (int b = 0; b < SpectrumBands; ++b) {
      int first = 0, end = 0, first8k = 0, end8k = 0;
      zib::SpectrumBandBins(b, rate, first, end);
      zib::SpectrumBandBins(b, 8000.0f, first8k, end8k);
      EXPECT_EQ(first, first8k) << rate;
      EXPECT_EQ(end, end8k) << rate;
    }
  int first = 0, end = 0;
  zib::SpectrumBandBins(0, 0.0f, first, end);
  EXPECT_EQ(first, 15); // 60 Hz at 8000 Hz; top 3600 Hz, ratio 60
  zib::SpectrumBandBins(9, 0.0f, first, end);
  EXPECT_EQ(end, 922); // ceil(3600 * 2048 / 8000)
}

TEST(SpectrumBandValue, DecibelTable) {
  const std::pair<float, float> cases[] = {
      {0.0f, 0.0f},               // -120 dB floor
      {262144.0f, 1.0f},          // 0 dB
      {262144.0f * 100.0f, 1.0f}, // louder than 0 dB stays full
      {2621.44f, 46.0f / 66.0f},  // -20 dB
      {26.2144f, 26.0f / 66.0f},  // -40 dB
      {262144.0f * 1e-7f, 0.0f},  // -70 dB, below the floor
  };
  for (auto [power, value] : cases)
    EXPECT_NEAR(zib::SpectrumBandValue(power), value, 1e-5f) << power;
}

std::vector<float> Sine(double bin, double amplitude) {
  std::vector<float> s(SpectrumSize);
  for (int i = 0; i < SpectrumSize; ++i)
    s[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * bin * i / SpectrumSize));
  return s;
}

TEST(ComputeSpectrum, SineLandsInItsBandAtItsLevel) {
  struct Case {
    float rate;
    double bin, amplitude;
    int band;
  };
  const Case cases[] = {
      {48000.0f, 100, 0.1, 6},  // 2343.75 Hz at -20 dBFS
      {48000.0f, 100, 1.0, 6},  // full scale: 0 dB
      {48000.0f, 400, 0.01, 9}, // 9375 Hz at -40 dBFS
      {44100.0f, 50, 0.1, 5},   {96000.0f, 20, 0.1, 5},
  };
  for (const auto& c : cases) {
    const std::vector<float> in = Sine(c.bin, c.amplitude);
    const std::vector<float> copy = in;
    std::vector<float> work(2 * SpectrumSize, 123.0f);
    float bands[SpectrumBands];
    ComputeSpectrum(work.data(), in.data(), c.rate, bands);
    // A Hann-windowed full-scale sine peaks at |X| = 2048 / 4, which is the 0 dB power 262144.
    const float expected = float((20.0 * std::log10(c.amplitude) + 66.0) / 66.0);
    EXPECT_NEAR(bands[c.band], expected, 0.003f) << c.rate << " Hz bin " << c.bin;
    for (int b = 0; b < SpectrumBands; ++b) {
      if (std::abs(b - c.band) > 1) {
        EXPECT_LT(bands[b], expected - 0.3f) << "leak into band " << b;
      }
    }
    EXPECT_EQ(in, copy) << "the input must not change";
  }
}

TEST(ComputeSpectrum, SilenceGivesEmptyBands) {
  std::vector<float> in(SpectrumSize, 0.0f), work(2 * SpectrumSize, 5.0f);
  float bands[SpectrumBands];
  std::fill(bands, bands + SpectrumBands, 0.5f);
  ComputeSpectrum(work.data(), in.data(), 48000.0f, bands);
  for (float b : bands)
    EXPECT_EQ(b, 0.0f);
}

// The transform written out as the steps read, with every twiddle computed in its stage.
void ReferenceTransform(float* re, float* im, const float* samples) {
  for (int i = 0; i < SpectrumSize; ++i) {
    re[i] = (0.5f - 0.5f * std::cos(6.28318530717958f * float(i) / 2047.0f)) * samples[i];
    im[i] = 0.0f;
  }
  int j = 0;
  for (int i = 1; i < SpectrumSize; ++i) {
    int bit = 1024;
    while (j & bit) {
      j &= ~bit;
      bit >>= 1;
    }
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int len = 2; len <= SpectrumSize; len *= 2)
    for (int s = 0; s < SpectrumSize; s += len)
      for (int k = 0; k < len / 2; ++k) {
        const double a = k * (-6.28318530717958 / len);
        const float wr = float(std::cos(a)), wi = float(std::sin(a));
        float& xr = re[s + k + len / 2];
        float& xi = im[s + k + len / 2];
        const float tr = wr * xr - wi * xi, ti = wr * xi + wi * xr;
        xr = re[s + k] - tr;
        xi = im[s + k] - ti;
        re[s + k] = re[s + k] + tr;
        im[s + k] = im[s + k] + ti;
      }
}

// The bands written out as the steps read, on the literal transform above.
void ReferenceSpectrum(const float* samples, float sampleRate, float* out) {
  std::vector<float> re(SpectrumSize), im(SpectrumSize);
  ReferenceTransform(re.data(), im.data(), samples);
  const float fs = std::isnan(sampleRate) ? 8000.0f : std::max(sampleRate, 8000.0f);
  const float top = std::min(0.45f * fs, 12000.0f);
  const float ratio = top / 60.0f;
  for (int b = 0; b < 10; ++b) {
    const int lo = int(std::floor(std::pow(ratio, float(b) / 10.0f) * 60.0f * 2048.0f / fs));
    const int hi = int(std::ceil(std::pow(ratio, float(b + 1) / 10.0f) * 60.0f * 2048.0f / fs));
    const int first = std::max(lo, 1);
    const int end = std::max(first + 1, hi);
    float p = 0.0f;
    for (int k = first; k < end && k < 1024; ++k)
      p = std::max(p, re[k] * re[k] + im[k] * im[k]);
    const float value = (10.0f * std::log10(p / 262144.0f + 0.000000000001f) + 66.0f) / 66.0f;
    out[b] = std::clamp(value, 0.0f, 1.0f);
  }
}

uint32_t NextRandom(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

float Bits(uint32_t pattern) {
  float f;
  std::memcpy(&f, &pattern, sizeof f);
  return f;
}

// Inputs that reach every path of the transform: noise at many levels, silence of either zero,
// full scale, subnormals, single impulses, tones, and values no real signal has (NaN,
// infinities, magnitudes that overflow inside the transform).
std::vector<std::pair<std::string, std::vector<float>>> SpectrumInputs() {
  std::vector<std::pair<std::string, std::vector<float>>> inputs;
  auto add = [&](std::string name, auto value) {
    std::vector<float> v(SpectrumSize);
    for (int i = 0; i < SpectrumSize; ++i)
      v[i] = value(i);
    inputs.emplace_back(std::move(name), std::move(v));
  };
  uint32_t x = 2463534242u;
  for (int n = 0; n < 120; ++n) {
    const float scale = std::ldexp(1.0f, int(NextRandom(x) % 200) - 130); // 2^-130 .. 2^69
    add("noise " + std::to_string(n),
        [&](int) { return scale * (float(NextRandom(x) % 20001) / 10000.0f - 1.0f); });
  }
  for (int n = 0; n < 20; ++n) // every float pattern that is finite
    add("patterns " + std::to_string(n), [&](int) {
      float f;
      do
        f = Bits(NextRandom(x));
      while (!std::isfinite(f));
      return f;
    });
  add("silence", [](int) { return 0.0f; });
  add("negative zeros", [](int) { return -0.0f; });
  add("mixed zeros", [](int i) { return i % 3 ? 0.0f : -0.0f; });
  add("full scale +1", [](int) { return 1.0f; });
  add("full scale -1", [](int) { return -1.0f; });
  add("full scale square", [](int i) { return i % 2 ? 1.0f : -1.0f; });
  add("full scale noise", [&](int) { return NextRandom(x) % 2 ? 1.0f : -1.0f; });
  add("largest subnormal", [](int) { return Bits(0x007fffff); });
  add("subnormal noise", [&](int) { return Bits(NextRandom(x) & 0x807fffff); });
  add("smallest subnormals", [&](int i) { return i % 5 ? 0.0f : Bits(1 + (NextRandom(x) & 0x80000000)); });
  for (int at : {0, 1, 2, 511, 1023, 1024, 1025, 2046, 2047, 1234})
    add("impulse at " + std::to_string(at), [at](int i) { return i == at ? 1.0f : 0.0f; });
  add("two impulses", [](int i) { return i == 100 || i == 1900 ? -0.5f : 0.0f; });
  add("tone", [](int i) { return float(std::sin(2.0 * std::numbers::pi * 37.5 * i / SpectrumSize)); });
  add("largest fast magnitude", [](int i) { return i % 2 ? 1.2676506e30f : -1.2676506e30f; });
  add("just above it", [](int i) { return i == 700 ? std::nextafter(1.2676506e30f, 1e38f) : 0.5f; });
  add("overflowing", [](int i) { return i % 2 ? 3e38f : -3e38f; });
  add("largest float", [](int) { return std::numeric_limits<float>::max(); });
  add("one NaN", [](int i) { return i == 1000 ? std::numeric_limits<float>::quiet_NaN() : 0.25f; });
  add("NaNs", [](int) { return std::numeric_limits<float>::quiet_NaN(); });
  add("one infinity", [](int i) { return i == 5 ? std::numeric_limits<float>::infinity() : 0.0f; });
  add("infinities", [](int i) { return i % 2 ? std::numeric_limits<float>::infinity() : -1.0f; });
  return inputs;
}

bool SameBits(const float* a, const float* b) {
  return std::memcmp(a, b, SpectrumBands * sizeof(float)) == 0;
}

// The bands are the same bits as the literal algorithm's for every input at every rate, also
// with subnormals flushed on the calling thread (as some hosts set it), where the shortcut
// of the first stages must not be taken.
TEST(ComputeSpectrum, BandsMatchTheLiteralAlgorithmBitForBit) {
  const float rates[] = {48000.0f,
                         44100.0f,
                         96000.0f,
                         8000.0f,
                         192000.0f,
                         22050.0f,
                         0.0f,
                         -1.0f,
                         -44100.0f,
                         4000.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  const auto inputs = SpectrumInputs();
  const unsigned defaultMode = _mm_getcsr();
  for (unsigned mode : {defaultMode, defaultMode | 0x8040u /* flush to zero, denormals are zero */}) {
    for (float rate : rates)
      for (const auto& [name, in] : inputs) {
        std::vector<float> work(2 * SpectrumSize, 123.0f);
        const std::vector<float> copy = in;
        float bands[SpectrumBands], expected[SpectrumBands];
        _mm_setcsr(mode);
        ComputeSpectrum(work.data(), in.data(), rate, bands);
        ReferenceSpectrum(in.data(), rate, expected);
        _mm_setcsr(defaultMode);
        ASSERT_TRUE(SameBits(bands, expected)) << name << " at " << rate << " Hz, MXCSR " << std::hex << mode;
        ASSERT_EQ(0, std::memcmp(in.data(), copy.data(), SpectrumSize * sizeof(float)))
            << "the input changed";
      }
  }
}

TEST(ComputeSpectrum, TransformMatchesPerStageTwiddlesBitForBit) {
  std::vector<float> in(SpectrumSize);
  uint32_t x = 2463534242u;
  for (float& v : in) // a noisy signal exercises every bin
    v = float(NextRandom(x) % 20001) / 10000.0f - 1.0f;
  std::vector<float> work(2 * SpectrumSize), re(SpectrumSize), im(SpectrumSize);
  float bands[SpectrumBands];
  ReferenceTransform(re.data(), im.data(), in.data());
  // The transform computes only the bins some band reads: at 8000 Hz bins up to 921.
  ComputeSpectrum(work.data(), in.data(), 8000.0f, bands);
  EXPECT_EQ(0, std::memcmp(work.data(), re.data(), 922 * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(work.data() + SpectrumSize, im.data(), 922 * sizeof(float)));
}

// The display skips the transform for a silent copy: that is only sound when silence, of
// either sign, gives exactly ten zeros at every rate, as the full transform computes them.
TEST(ComputeSpectrum, SilenceOfEitherSignGivesTenExactZerosAtEveryRate) {
  std::vector<float> in(SpectrumSize);
  for (int i = 0; i < SpectrumSize; ++i)
    in[i] = (i % 3 == 0) ? -0.0f : 0.0f;
  for (float rate : {0.0f, -5.0f, 4000.0f, 8000.0f, 44100.0f, 48000.0f, 96000.0f,
                     std::numeric_limits<float>::quiet_NaN()}) {
    std::vector<float> work(2 * SpectrumSize, 7.0f);
    float bands[SpectrumBands];
    std::fill(bands, bands + SpectrumBands, 0.25f);
    ComputeSpectrum(work.data(), in.data(), rate, bands);
    for (int b = 0; b < SpectrumBands; ++b) {
      EXPECT_EQ(bands[b], 0.0f) << "rate " << rate << " band " << b;
      EXPECT_FALSE(std::signbit(bands[b])) << "rate " << rate << " band " << b;
    }
  }
}

} // namespace
