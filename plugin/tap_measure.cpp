#include "plugin/tap_measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "engine/audio_tap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zib {

namespace {

constexpr uint32_t RingSize = AudioTap::RingSize;
constexpr uint32_t RingMask = RingSize - 1;
static_assert((RingSize & RingMask) == 0, "the ring is indexed with a mask");

// Frames per slice. The peaks and ring samples of a slice are computed four frames at a time;
// the peaks wait on the stack for the envelope, whose recurrence runs frame by frame. A slice
// never wraps the ring, so its samples go to consecutive slots.
constexpr int SliceFrames = 512;

// Channel counts with a loop of their own; others take the frame-by-frame loop.
constexpr int AnyChannels = -1;

// s + x. Where both are NaN the result carries one of their payloads, and which one a compiler
// picks for a plain + is its own choice; this keeps the sum's, as the vector loop does.
inline float AddKeepingFirst(float s, float x) {
#if defined(__SSE2__)
  return _mm_cvtss_f32(_mm_add_ss(_mm_set_ss(s), _mm_set_ss(x)));
#else
  return s + x;
#endif
}

// Frame i of the slice, exactly as the measurement is written.
template <typename Sample>
inline void MeasureFrame(const Sample* const* in, int channels, int at, float inv, float& peak, float& mean) {
  float c = 0.0f;
  float s = 0.0f;
  for (int j = 0; j < channels; ++j) {
    const Sample x = in[j][at];
    const float a = static_cast<float>(std::fabs(x));
    if (a > c) // false for not-a-number, which so never raises the peak
      c = a;
    s = AddKeepingFirst(s, static_cast<float>(x));
  }
  peak = c;
  mean = s * inv;
}

#if defined(__SSE2__)

// Four samples of one channel as floats (x) and their magnitudes as floats (a).
template <bool SymmetricRounding> inline void Load4(const float* p, __m128& x, __m128& a) {
  x = _mm_loadu_ps(p);
  a = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); // |x| is exact in float
}

// For 64-bit samples the magnitude must be |x| converted, not the converted x made positive:
// the two agree under rounding to nearest and toward zero, which round symmetrically, but not
// under rounding up or down.
template <bool SymmetricRounding> inline void Load4(const double* p, __m128& x, __m128& a) {
  const __m128d lo = _mm_loadu_pd(p);
  const __m128d hi = _mm_loadu_pd(p + 2);
  x = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
  if constexpr (SymmetricRounding) {
    a = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  } else {
    const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    a = _mm_movelh_ps(_mm_cvtpd_ps(_mm_and_pd(lo, mask)), _mm_cvtpd_ps(_mm_and_pd(hi, mask)));
  }
}

// The rounding mode's two bits in MXCSR: 00 to nearest, 11 toward zero.
inline bool RoundsSymmetrically() {
  const unsigned mode = _mm_getcsr() & 0x6000u;
  return mode == 0u || mode == 0x6000u;
}

#else

inline bool RoundsSymmetrically() { return true; }

#endif

#if defined(__SSE2__)
// Four ring samples to consecutive slots. An atomic float is stored through an integer
// register, so the lanes leave the vector two at a time as 64-bit integers.
inline void StoreRing4(__m128 mean, std::atomic<float>* slots) {
  const __m128i bits = _mm_castps_si128(mean);
  const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(bits));
  const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bits, bits)));
  slots[0].store(std::bit_cast<float>(static_cast<uint32_t>(low)), std::memory_order_relaxed);
  slots[1].store(std::bit_cast<float>(static_cast<uint32_t>(low >> 32)), std::memory_order_relaxed);
  slots[2].store(std::bit_cast<float>(static_cast<uint32_t>(high)), std::memory_order_relaxed);
  slots[3].store(std::bit_cast<float>(static_cast<uint32_t>(high >> 32)), std::memory_order_relaxed);
}

// Four frames from channel pointers already advanced to them.
template <typename Sample, int N, bool SymmetricRounding>
inline void PeaksAndRing4(const Sample* const (&ch)[N], int at, __m128 inv, float* peak,
                          std::atomic<float>* slots) {
  // max(a, c) is "a when a > c, else c", so a not-a-number never raises the peak; the sum
  // starts from 0 as the frame loop does, which turns -0 into +0.
  __m128 c = _mm_setzero_ps();
  __m128 s = _mm_setzero_ps();
  for (int j = 0; j < N; ++j) {
    __m128 x, a;
    Load4<SymmetricRounding>(ch[j] + at, x, a);
    c = _mm_max_ps(a, c);
    s = _mm_add_ps(s, x);
  }
  _mm_store_ps(peak + at, c);
  StoreRing4(_mm_mul_ps(s, inv), slots + at);
}
#endif

// Frames [first, first + frames) of the block: their means go to consecutive ring slots,
// their peaks to peak[] for the envelope.
template <typename Sample, int N, bool SymmetricRounding>
void PeaksAndRing(const Sample* const* in, int n, int first, int frames, float inv, float* peak,
                  std::atomic<float>* slots) {
  int i = 0;
#if defined(__SSE2__)
  if constexpr (N > 0) {
    // The channel pointers live in registers: the ring's stores could otherwise alias them.
    const Sample* ch[N];
    for (int j = 0; j < N; ++j)
      ch[j] = in[j] + first;
    const __m128 invs = _mm_set1_ps(inv);
    for (; i + 8 <= frames; i += 8) {
      PeaksAndRing4<Sample, N, SymmetricRounding>(ch, i, invs, peak, slots);
      PeaksAndRing4<Sample, N, SymmetricRounding>(ch, i + 4, invs, peak, slots);
    }
    for (; i + 4 <= frames; i += 4)
      PeaksAndRing4<Sample, N, SymmetricRounding>(ch, i, invs, peak, slots);
  }
#endif
  const int channels = N == AnyChannels ? n : N;
  for (; i < frames; ++i) {
    float mean;
    MeasureFrame(in, channels, first + i, inv, peak[i], mean);
    slots[i].store(mean, std::memory_order_relaxed);
  }
}

// The envelope over a slice's peaks: the one recurrence that must run frame by frame.
float Envelope(const float* peak, int frames, float e, EnvelopeCoeffs k) {
#if defined(__SSE2__)
  // k is picked with a mask instead of a branch: ((attack ^ release) & (c > e)) ^ release.
  const __m128 release = _mm_set_ss(k.release);
  const __m128 either = _mm_xor_ps(_mm_set_ss(k.attack), release);
  __m128 ev = _mm_set_ss(e);
#if defined(__GNUC__)
  // The same steps with the peak read from memory by each instruction that needs it: a
  // compiler keeps it in a register of its own, one instruction more per frame.
  const auto step = [&](const float* p) {
    __m128 mask;
    asm("movaps %[e], %[m]\n\t"
        "cmpltss %[c], %[m]\n\t" // c > e; false when either is not a number
        "subss %[c], %[e]\n\t"
        "andps %[either], %[m]\n\t"
        "xorps %[release], %[m]\n\t"
        "mulss %[m], %[e]\n\t"
        "addss %[c], %[e]"
        : [e] "+x"(ev), [m] "=&x"(mask)
        : [c] "m"(*p), [either] "x"(either), [release] "x"(release));
  };
#else
  const auto step = [&](const float* p) {
    const __m128 c = _mm_load_ss(p);
    const __m128 rises = _mm_cmplt_ss(ev, c); // c > e; false when either is not a number
    const __m128 coeff = _mm_xor_ps(_mm_and_ps(rises, either), release);
    ev = _mm_add_ss(_mm_mul_ss(_mm_sub_ss(ev, c), coeff), c);
  };
#endif
  int i = 0;
  for (; i + 8 <= frames; i += 8) {
    step(peak + i);
    step(peak + i + 1);
    step(peak + i + 2);
    step(peak + i + 3);
    step(peak + i + 4);
    step(peak + i + 5);
    step(peak + i + 6);
    step(peak + i + 7);
  }
  for (; i < frames; ++i)
    step(peak + i);
  return _mm_cvtss_f32(ev);
#else
  for (int i = 0; i < frames; ++i) {
    const float c = peak[i];
    const float coeff = c > e ? k.attack : k.release; // release also when either is not a number
    e = (e - c) * coeff + c;
  }
  return e;
#endif
}

template <typename Sample, int N, bool SymmetricRounding>
float MeasureSlices(const Sample* const* in, int n, int nFrames, float inv, float e, EnvelopeCoeffs k,
                    std::atomic<float>* ring, uint32_t& w) {
  alignas(16) float peak[SliceFrames];
  for (int first = 0; first < nFrames;) {
    const uint32_t slot = w & RingMask;
    const int frames = std::min({nFrames - first, SliceFrames, static_cast<int>(RingSize - slot)});
    PeaksAndRing<Sample, N, SymmetricRounding>(in, n, first, frames, inv, peak, ring + slot);
    e = Envelope(peak, frames, e, k);
    w += static_cast<uint32_t>(frames);
    first += frames;
  }
  return e;
}

} // namespace

template <typename Sample>
float MeasureBlock(const Sample* const* inputs, int n, int nFrames, float inv, float envelope,
                   EnvelopeCoeffs k, std::atomic<float>* ring, uint32_t& w) {
  // Rounding only matters where 64-bit samples are converted; 32-bit ones never round.
  if (std::is_same_v<Sample, double> && !RoundsSymmetrically()) {
    switch (n) {
    case 1:
      return MeasureSlices<Sample, 1, false>(inputs, n, nFrames, inv, envelope, k, ring, w);
    case 2:
      return MeasureSlices<Sample, 2, false>(inputs, n, nFrames, inv, envelope, k, ring, w);
    default:
      break;
    }
  }
  switch (n) {
  case 0:
    return MeasureSlices<Sample, 0, true>(inputs, n, nFrames, inv, envelope, k, ring, w);
  case 1:
    return MeasureSlices<Sample, 1, true>(inputs, n, nFrames, inv, envelope, k, ring, w);
  case 2:
    return MeasureSlices<Sample, 2, true>(inputs, n, nFrames, inv, envelope, k, ring, w);
  default:
    return MeasureSlices<Sample, AnyChannels, true>(inputs, n, nFrames, inv, envelope, k, ring, w);
  }
}

template float MeasureBlock<float>(const float* const*, int, int, float, float, EnvelopeCoeffs,
                                   std::atomic<float>*, uint32_t&);
template float MeasureBlock<double>(const double* const*, int, int, float, float, EnvelopeCoeffs,
                                    std::atomic<float>*, uint32_t&);

} // namespace zib
