// The overlay's spectrum against FFTW's single-precision real transform of the same length
// (planned with FFTW_MEASURE), measured alternately in one run; prints the median time per call
// of each and their ratio.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plugin/spectrum.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int CallsPerBatch = 2000;
constexpr int Batches = 41;

template <typename Call> double MicrosecondsPerCall(Call&& call) {
  const auto t0 = Clock::now();
  for (int i = 0; i < CallsPerBatch; ++i)
    call();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / CallsPerBatch;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main() {
  constexpr int n = zib::SpectrumSize;
  // A tone over noise, as the tap holds while something plays.
  std::vector<float> samples(n);
  unsigned x = 2463534242u;
  for (int i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    samples[i] = 0.5f * std::sin(0.07f * float(i)) + float(x % 2001) / 20000.0f - 0.05f;
  }
  std::vector<float> work(2 * n);
  float bands[zib::SpectrumBands];

  float* in = fftwf_alloc_real(n);
  fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  std::copy(samples.begin(), samples.end(), in);

  std::vector<double> ours, theirs;
  float sink = 0;
  for (int b = 0; b < Batches; ++b) {
    ours.push_back(MicrosecondsPerCall([&] {
      zib::ComputeSpectrum(work.data(), samples.data(), 48000.0f, bands);
      sink += bands[3];
    }));
    theirs.push_back(MicrosecondsPerCall([&] {
      fftwf_execute(plan);
      sink += out[5][0];
    }));
  }
  const double a = Median(ours), f = Median(theirs);
  std::printf("ComputeSpectrum (2048 samples, 48 kHz)  %8.3f us per call\n", a);
  std::printf("FFTW r2c 2048 float (FFTW_MEASURE)      %8.3f us per call\n", f);
  std::printf("ratio %.2fx (goal: at most 4x)   [%g]\n", a / f, double(sink != 0));
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
  return 0;
}
