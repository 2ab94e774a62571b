#pragma once
// The ten-band spectrum of the display's overlay. Thread: UI (any thread; no shared state but
// constant tables built on first use).

namespace zib {

constexpr int SpectrumSize = 2048; // samples in one spectrum: the transform length
constexpr int SpectrumBands = 10;

// Windows (Hann over 2047) and transforms `samples` (SpectrumSize values, left unchanged) in
// `work` (SpectrumSize real parts, then SpectrumSize imaginary parts; overwritten), and writes the
// band values, each 0..1, lowest band first. Only the bins up to the highest one a band reads are
// carried through the last stage; the rest of `work` is left part-way. Allocates nothing.
void ComputeSpectrum(float* work, const float* samples, float sampleRate, float* out);

// The transform bins [first, end) that band b spans at this sample rate (before the limit to bins
// below 1024 that ComputeSpectrum applies); exposed for tests.
void SpectrumBandBins(int band, float sampleRate, int& first, int& end);

// The band value of a band power: 0 dB at 262144, 0 at -66 dB and below.
float SpectrumBandValue(float power);

} // namespace zib
