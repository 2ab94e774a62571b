// The overlay's spectrum: band edges per sample rate, the dB mapping, a sine landing in its band,
// and the transform against a literal per-stage reference.
#include "plugin/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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
      {48000.0f, {{2, 4}, {4, 7}, {7, 12}, {12, 21}, {21, 36}, {36, 61}, {61, 104}, {104, 177}, {177, 301}, {301, 511}}},
      {44100.0f, {{2, 4}, {4, 8}, {8, 13}, {13, 23}, {23, 39}, {39, 66}, {66, 113}, {113, 193}, {193, 328}, {328, 557}}},
      {96000.0f, {{1, 2}, {2, 3}, {3, 6}, {6, 10}, {10, 18}, {18, 30}, {30, 52}, {52, 88}, {88, 150}, {150, 255}}},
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
      {0.0f, 0.0f},                 // -120 dB floor
      {262144.0f, 1.0f},            // 0 dB
      {262144.0f * 100.0f, 1.0f},   // louder than 0 dB stays full
      {2621.44f, 46.0f / 66.0f},    // -20 dB
      {26.2144f, 26.0f / 66.0f},    // -40 dB
      {262144.0f * 1e-7f, 0.0f},    // -70 dB, below the floor
  };
  for (auto [power, value] : cases)
    EXPECT_NEAR(zib::SpectrumBandValue(power), value, 1e-5f) << power;
}

std::vector<float> Sine(double bin, double amplitude) {
  std::vector<float> s(SpectrumSize);
  for (int i = 0; i < SpectrumSize; ++i)
    s[i] = float(amplitude * std::sin(2.0 * M_PI * bin * i / SpectrumSize));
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
      {44100.0f, 50, 0.1, 5},
      {96000.0f, 20, 0.1, 5},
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

TEST(ComputeSpectrum, TransformMatchesPerStageTwiddlesBitForBit) {
  std::vector<float> in(SpectrumSize);
  uint32_t x = 2463534242u;
  for (float& v : in) { // a noisy signal exercises every bin
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    v = float(x % 20001) / 10000.0f - 1.0f;
  }
  std::vector<float> work(2 * SpectrumSize), re(SpectrumSize), im(SpectrumSize);
  float bands[SpectrumBands];
  ComputeSpectrum(work.data(), in.data(), 48000.0f, bands);
  ReferenceTransform(re.data(), im.data(), in.data());
  EXPECT_EQ(0, std::memcmp(work.data(), re.data(), SpectrumSize * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(work.data() + SpectrumSize, im.data(), SpectrumSize * sizeof(float)));
}

} // namespace
