#include "plugin/spectrum.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The transform keeps the textbook radix-2 order of operations per element, so its bands are
// the same bits as the plain loop's: the butterflies run four at a time in SSE2 registers
// (each lane doing exactly the scalar operations; the build pins -ffp-contract=off for this
// file so no multiply-add is ever fused), the bit reversal is a table, the first two stages
// skip their multiplications by 1 and 0 where that provably changes no band, and the last stage
// computes only the bins some band reads.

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

// Samples up to this magnitude cannot overflow in the transform: a stage at most triples the
// largest component (|a| + |wr||br| + |wi||bi| with |w| parts at most 1), and 3^11 * 2^100 is
// far below the largest float.
constexpr float LargestFastSample = 1.2676506e30f; // 2^100

struct Tables {
  alignas(16) float window[SpectrumSize]; // the Hann coefficient of each sample
  uint16_t reversed[SpectrumSize];        // 11-bit bit reversal
  // Stage twiddles side by side: the stage of length len keeps its len/2 values from index
  // len/2 on, each the double-precision cosine or sine of j * (-2pi / len) made single.
  alignas(16) float twiddleRe[SpectrumSize];
  alignas(16) float twiddleIm[SpectrumSize];
  // Whether the first two stages' twiddles are exactly 1, 0 and -1 where the fast first pass
  // leaves their multiplications out.
  bool trivialTwiddles;
};

// The tables hold what the maths library returns at run time, as the per-call computation gets
// it: left alone, the compiler folds the loops below with its own correctly rounded cosine,
// which differs from the library's single-precision one in the last bit for a few samples.
template <typename T> T Opaque(T x) {
  asm volatile("" : "+x"(x));
  return x;
}

const Tables& BuildTables() {
  static const Tables tables = [] {
    Tables t{};
    for (int i = 0; i < SpectrumSize; ++i) {
      t.window[i] = 0.5f - 0.5f * std::cos(Opaque(TwoPiFloat * float(i) / 2047.0f));
      int r = 0;
      for (int b = 0; b < Bits; ++b)
        r |= ((i >> b) & 1) << (Bits - 1 - b);
      t.reversed[i] = uint16_t(r);
    }
    for (int len = 2; len <= SpectrumSize; len <<= 1)
      for (int j = 0; j < len / 2; ++j) {
        const double a = Opaque(j * (-TwoPiDouble / len));
        t.twiddleRe[len / 2 + j] = float(std::cos(a));
        t.twiddleIm[len / 2 + j] = float(std::sin(a));
      }
    t.trivialTwiddles = t.twiddleRe[1] == 1.0f && t.twiddleIm[1] == 0.0f && t.twiddleRe[2] == 1.0f &&
                        t.twiddleIm[2] == 0.0f && t.twiddleIm[3] == -1.0f;
    return t;
  }();
  return tables;
}

float EdgeRate(float sampleRate) {
  return std::isnan(sampleRate) ? LowestRate : std::max(sampleRate, LowestRate);
}

// Window, bit reversal and the stages of length 2 and 4, literally: every multiplication made.
void FirstStagesLiteral(const Tables& t, const float* samples, float* re, float* im) {
  for (int i = 0; i < SpectrumSize; ++i) {
    const int from = t.reversed[i];
    re[i] = t.window[from] * samples[from];
    im[i] = 0.0f;
  }
  for (int half = 1; half <= 2; half <<= 1)
    for (int s = 0; s < SpectrumSize; s += 2 * half)
      for (int j = 0; j < half; ++j) {
        const float wr = t.twiddleRe[half + j], wi = t.twiddleIm[half + j];
        const int a = s + j, b = s + j + half;
        const float tr = wr * re[b] - wi * im[b];
        const float ti = wr * im[b] + wi * re[b];
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] = re[a] + tr;
        im[a] = im[a] + ti;
      }
}

// The same three steps with the trivial multiplications left out, four groups of four points
// per iteration. Returns false, leaving the work to the literal pass, when a sample is not a
// number, infinite or larger than LargestFastSample.
//
// Why no band changes: the twiddles are (1, -0) for j = 0 and (c, -1) for the second point of
// the length-4 stage, and every imaginary part is +0 until then. For finite operands x * 1 is x,
// x * -1 is -x and x * (+-0) and x + (+-0) change at most the sign of a zero. Finite values
// that differ at most in the sign of zeros stay so through +, - and *, and the bounded input
// keeps every value finite, so each bin differs from the literal one at most in the sign of a
// zero; a band squares its bins, so its power is the same float. Rounding to nearest without
// flushing of subnormals is required too (checked by the caller).
bool FirstStagesFast(const Tables& t, const float* samples, float* re, float* im) {
  // Position 4g + q after the reversal holds sample reversed[4g] + {0, 1024, 512, 1536}[q], and
  // reversed[4g] runs over 0..511; iterate over that sample index r, four at a time, so the
  // loads are contiguous and each lane's four results go to position reversed[r].
  const __m128 c = _mm_set1_ps(t.twiddleRe[3]);
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 limit = _mm_set1_ps(LargestFastSample);
  const __m128 zero = _mm_setzero_ps();
  __m128 outside = zero;
  for (int r = 0; r < SpectrumSize / 4; r += 4) {
    __m128 x[4];
    const int offsets[4] = {0, 1024, 512, 1536};
    for (int q = 0; q < 4; ++q) {
      const __m128 s = _mm_loadu_ps(samples + r + offsets[q]);
      // Not less or equal: also true for a NaN.
      outside = _mm_or_ps(outside, _mm_cmpnle_ps(_mm_and_ps(s, magnitude), limit));
      x[q] = _mm_mul_ps(_mm_load_ps(t.window + r + offsets[q]), s);
    }
    const __m128 y0 = _mm_add_ps(x[0], x[1]), y1 = _mm_sub_ps(x[0], x[1]);
    const __m128 y2 = _mm_add_ps(x[2], x[3]), y3 = _mm_sub_ps(x[2], x[3]);
    const __m128 cy3 = _mm_mul_ps(c, y3);
    __m128 r0 = _mm_add_ps(y0, y2), r1 = _mm_add_ps(y1, cy3), r2 = _mm_sub_ps(y0, y2),
           r3 = _mm_sub_ps(y1, cy3);
    __m128 i0 = zero, i1 = _mm_sub_ps(zero, y3), i2 = zero, i3 = y3;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _MM_TRANSPOSE4_PS(i0, i1, i2, i3);
    const __m128 reLanes[4] = {r0, r1, r2, r3}, imLanes[4] = {i0, i1, i2, i3};
    for (int lane = 0; lane < 4; ++lane) {
      const int to = t.reversed[r + lane];
      _mm_storeu_ps(re + to, reLanes[lane]);
      _mm_storeu_ps(im + to, imLanes[lane]);
    }
  }
  return _mm_movemask_ps(outside) == 0;
}

// t = w * b, for four neighbouring butterflies at once.
struct Product {
  __m128 re, im;
  Product(const float* wr, const float* wi, __m128 br, __m128 bi) {
    const __m128 wR = _mm_load_ps(wr), wI = _mm_load_ps(wi);
    re = _mm_sub_ps(_mm_mul_ps(wR, br), _mm_mul_ps(wI, bi));
    im = _mm_add_ps(_mm_mul_ps(wR, bi), _mm_mul_ps(wI, br));
  }
};

// x[b] = x[a] - t; x[a] = x[a] + t, with t = w * x[b].
inline void Butterfly(__m128& ar, __m128& ai, __m128& br, __m128& bi, const float* wr, const float* wi) {
  const Product t(wr, wi, br, bi);
  br = _mm_sub_ps(ar, t.re);
  bi = _mm_sub_ps(ai, t.im);
  ar = _mm_add_ps(ar, t.re);
  ai = _mm_add_ps(ai, t.im);
}

// The stages of length 8 to 1024, two at a time: the four points j, j + h, j + 2h and j + 3h
// of a block of 4h go through the stage of half length h and then that of 2h in registers,
// each butterfly computing what it computes stage by stage.
void MiddleStages(const Tables& t, float* re, float* im) {
  const float* wr = t.twiddleRe;
  const float* wi = t.twiddleIm;
  for (int h = 4; h < HalfSize; h <<= 2)
    for (int s = 0; s < SpectrumSize; s += 4 * h)
      for (int j = 0; j < h; j += 4) {
        float* r = re + s + j;
        float* i = im + s + j;
        __m128 r0 = _mm_loadu_ps(r), r1 = _mm_loadu_ps(r + h), r2 = _mm_loadu_ps(r + 2 * h),
               r3 = _mm_loadu_ps(r + 3 * h);
        __m128 i0 = _mm_loadu_ps(i), i1 = _mm_loadu_ps(i + h), i2 = _mm_loadu_ps(i + 2 * h),
               i3 = _mm_loadu_ps(i + 3 * h);
        Butterfly(r0, i0, r1, i1, wr + h + j, wi + h + j);
        Butterfly(r2, i2, r3, i3, wr + h + j, wi + h + j);
        Butterfly(r0, i0, r2, i2, wr + 2 * h + j, wi + 2 * h + j);
        Butterfly(r1, i1, r3, i3, wr + 3 * h + j, wi + 3 * h + j);
        _mm_storeu_ps(r, r0);
        _mm_storeu_ps(r + h, r1);
        _mm_storeu_ps(r + 2 * h, r2);
        _mm_storeu_ps(r + 3 * h, r3);
        _mm_storeu_ps(i, i0);
        _mm_storeu_ps(i + h, i1);
        _mm_storeu_ps(i + 2 * h, i2);
        _mm_storeu_ps(i + 3 * h, i3);
      }
}

// The last stage, for bins below `bins` only (a multiple of four, at most 1024): the upper
// half and the bins above the highest band are never read.
void LastStage(const Tables& t, float* re, float* im, int bins) {
  for (int j = 0; j < bins; j += 4) {
    const Product p(t.twiddleRe + HalfSize + j, t.twiddleIm + HalfSize + j, _mm_loadu_ps(re + j + HalfSize),
                    _mm_loadu_ps(im + j + HalfSize));
    _mm_storeu_ps(re + j, _mm_add_ps(_mm_loadu_ps(re + j), p.re));
    _mm_storeu_ps(im + j, _mm_add_ps(_mm_loadu_ps(im + j), p.im));
  }
}

// The largest of power[first..end): in order, as the literal loop takes it, when a power may be
// NaN (std::max then keeps what it has); four at a time otherwise, where the order cannot
// matter. Every power is at least +0.
float LargestPower(const float* power, int first, int end, bool ordered) {
  float p = 0.0f;
  if (ordered || end - first < 4) {
    for (int k = first; k < end; ++k)
      p = std::max(p, power[k]);
    return p;
  }
  __m128 m = _mm_loadu_ps(power + end - 4);
  for (int k = first; k + 4 <= end; k += 4)
    m = _mm_max_ps(m, _mm_loadu_ps(power + k));
  m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtss_f32(m);
}

// Rounding to nearest, subnormals neither flushed nor read as zero.
bool DefaultFloatingPointMode() {
  constexpr unsigned RoundingControl = 0x6000, FlushToZero = 0x8000, DenormalsAreZero = 0x0040;
  return (_mm_getcsr() & (RoundingControl | FlushToZero | DenormalsAreZero)) == 0;
}

} // namespace

void SpectrumBandBins(int band, float sampleRate, int& first, int& end) {
  const float fs = EdgeRate(sampleRate);
  const float top = std::min(0.45f * fs, HighestEdgeHz);
  const float ratio = top / LowestEdgeHz;
  const int lo =
      int(std::floor(std::pow(ratio, float(band) / 10.0f) * LowestEdgeHz * float(SpectrumSize) / fs));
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
  int first[SpectrumBands], end[SpectrumBands];
  int bins = 0;
  for (int band = 0; band < SpectrumBands; ++band) {
    SpectrumBandBins(band, sampleRate, first[band], end[band]);
    end[band] = std::min(end[band], HalfSize);
    bins = std::max(bins, end[band]);
  }

  bins = (bins + 3) & ~3;

  const Tables& t = BuildTables();
  const bool fast = t.trivialTwiddles && DefaultFloatingPointMode() && FirstStagesFast(t, samples, re, im);
  if (!fast)
    FirstStagesLiteral(t, samples, re, im);
  MiddleStages(t, re, im);
  LastStage(t, re, im, bins);

  // Each bin's power re * re + im * im, as the bands compare them; only the fast path's bins
  // are sure to be numbers.
  alignas(16) float power[HalfSize];
  for (int k = 0; k < bins; k += 4) {
    const __m128 r = _mm_loadu_ps(re + k), i = _mm_loadu_ps(im + k);
    _mm_store_ps(power + k, _mm_add_ps(_mm_mul_ps(r, r), _mm_mul_ps(i, i)));
  }
  for (int band = 0; band < SpectrumBands; ++band)
    out[band] = SpectrumBandValue(LargestPower(power, first[band], end[band], !fast));
}

} // namespace zib
