#include "plugin/spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zib {

namespace {

constexpr int HalfSize = SpectrumSize / 2;
constexpr int Bits = 11; // log2(SpectrumSize)
constexpr double TwoPiDouble = 6.28318530717958;
constexpr float TwoPiFloat = 6.28318530717958f;
constexpr float LowestEdgeHz = 60.0f;
constexpr float HighestEdgeHz = 12000.0f;
constexpr float LowestRate = 8000.0f;
constexpr float ZeroDbPower = 262144.0f;
constexpr float FloorDb = 66.0f;
static_assert((1 << Bits) == SpectrumSize);

struct Twiddles {
  std::array<float, HalfSize> re, im;
};

// Twiddle j of the 2048-point stage. A stage of length len uses entry j * (2048 / len): since
// 2048 / len is a power of two, j * (-2pi / len) and (j * 2048 / len) * (-2pi / 2048) are the same
// double, so one table serves every stage with the exact values a per-stage computation would give.
const Twiddles& TwiddleTable() {
  static const Twiddles table = [] {
    Twiddles t{};
    for (int j = 0; j < HalfSize; ++j) {
      const double a = j * (-TwoPiDouble / SpectrumSize);
      t.re[j] = float(std::cos(a));
      t.im[j] = float(std::sin(a));
    }
    return t;
  }();
  return table;
}

float EdgeRate(float sampleRate) { return std::isnan(sampleRate) ? LowestRate : std::max(sampleRate, LowestRate); }

} // namespace

void SpectrumBandBins(int band, float sampleRate, int& first, int& end) {
  const float fs = EdgeRate(sampleRate);
  const float top = std::min(0.45f * fs, HighestEdgeHz);
  const float ratio = top / LowestEdgeHz;
  const int lo = int(std::floor(std::pow(ratio, float(band) / 10.0f) * LowestEdgeHz * float(SpectrumSize) / fs));
  const int hi =
      int(std::ceil(std::pow(ratio, float(band + 1) / 10.0f) * LowestEdgeHz * float(SpectrumSize) / fs));
  first = std::max(lo, 1);
  end = std::max(first + 1, hi);
}

float SpectrumBandValue(float power) {
  const float value = (10.0f * std::log10(power / ZeroDbPower + 0.000000000001f) + FloorDb) / FloorDb;
  return std::clamp(value, 0.0f, 1.0f);
}

void ComputeSpectrum(float* work, const float* samples, float sampleRate, float* out) {
  float* re = work;
  float* im = work + SpectrumSize;
  for (int i = 0; i < SpectrumSize; ++i) {
    re[i] = (0.5f - 0.5f * std::cos(TwoPiFloat * float(i) / 2047.0f)) * samples[i];
    im[i] = 0.0f;
  }

  for (int i = 1, j = 0; i < SpectrumSize; ++i) {
    int bit = SpectrumSize >> 1;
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

  const Twiddles& tw = TwiddleTable();
  for (int len = 2; len <= SpectrumSize; len <<= 1) {
    const int half = len / 2, step = SpectrumSize / len;
    for (int s = 0; s < SpectrumSize; s += len)
      for (int j = 0; j < half; ++j) {
        const float wr = tw.re[j * step], wi = tw.im[j * step];
        const int a = s + j, b = s + j + half;
        const float tr = wr * re[b] - wi * im[b];
        const float ti = wr * im[b] + wi * re[b];
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] = re[a] + tr;
        im[a] = im[a] + ti;
      }
  }

  for (int band = 0; band < SpectrumBands; ++band) {
    int first = 0, end = 0;
    SpectrumBandBins(band, sampleRate, first, end);
    float p = 0.0f;
    for (int k = first; k < end && k < HalfSize; ++k)
      p = std::max(p, re[k] * re[k] + im[k] * im[k]);
    out[band] = SpectrumBandValue(p);
  }
}

} // namespace zib
