#pragma once
// The per-frame measurement of a block into an audio tap's ring and the peak envelope, in
// either sample size. Every result is bit for bit what the frame-by-frame loop gives:
//   c = largest |x| as float over the channels (a not-a-number never raises it),
//   s = 0 + x0 + x1 ... in float, ring[w & mask] = s * inv, w += 1,
//   e = (e - c) * (c > e ? attack : release) + c.
// Thread: audio. No allocation, no lock, no system call.
#include <atomic>
#include <cstdint>

namespace zib {

struct EnvelopeCoeffs {
  float attack;
  float release;
};

// Measures nFrames frames of the n channels (n may be 0: no input) into ring, a ring of
// RingSize relaxed atomic floats, starting at index w (advanced by nFrames); returns the
// envelope after the last frame, unclamped. inv is 1 / n in float, or 0 without inputs.
template <typename Sample>
float MeasureBlock(const Sample* const* inputs, int n, int nFrames, float inv, float envelope,
                   EnvelopeCoeffs k, std::atomic<float>* ring, uint32_t& w);

} // namespace zib
