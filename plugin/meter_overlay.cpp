/*
 * Turns the tap's newest samples and a level into bars and a meter. The caller asks whether the
 * tap is fresh and still silent, copies the samples, and gives the bands made from them to
 * StepOverlay, which moves the peaks and returns a shape for DrawOverlayShape. Peaks and
 * TapSilence live with the caller from draw to draw.
 */
#include "plugin/meter_overlay.h"

#include <algorithm>
#include <cmath>

namespace zib {

const double SensitivityScale[3] = {0.25, 1.0, 3.0};

namespace {

int MeterOffset(double meterValue) {
  // Logarithmic: 10 gives column 0, 1000 gives log(100) / log(409.5) = 0.766 and so column 60, and
  // 4095 gives 79.
  const double pos = std::clamp(std::log(meterValue / MeterLowest) / std::log(MeterRange), 0.0, 1.0);
  return int(std::lround(pos * MeterLastColumn));
}

void SetPixel(uint8_t* pixels, int x, int y, bool lit) {
  if (y >= 0 && y < DisplaySize && x >= 0 && x < DisplaySize)
    pixels[y * DisplaySize + x] = lit ? 1 : 0;
}

} // namespace

// The comparison is false for NaN, so neither NaN nor zero reaches the logarithm.
int MeterCount(double meterValue) { return meterValue >= MeterLowest ? MeterOffset(meterValue) : -1; }

int MeterTickOffset(double meterValue) { return MeterOffset(meterValue); }

double MeterValue(float level, int sensitivity) {
  return double(level) * LevelToMeter * SensitivityScale[std::clamp(sensitivity, 0, 2)];
}

uint32_t CopyNewestSamples(const AudioTap& tap, float* samples) {
  const uint32_t w = tap.writeIndex.load();
  // While the write index is below SpectrumSize the difference wraps round, and the mask still
  // yields the right slot.
  for (uint32_t i = 0; i < uint32_t(SpectrumSize); ++i)
    samples[i] =
        tap.ring[(w - uint32_t(SpectrumSize) + i) & (AudioTap::RingSize - 1)].load(std::memory_order_relaxed);
  return w;
}

bool AllSamplesZero(const float* samples) {
  return std::all_of(samples, samples + SpectrumSize, [](float v) { return v == 0.0f; });
}

bool StillSilent(const AudioTap& tap, TapSilence& silence) {
  if (!silence.known)
    return false;
  const uint32_t w = tap.writeIndex.load();
  silence.known = w - silence.upTo <= uint32_t(SpectrumSize); // unsigned: a count gone back is huge
  for (uint32_t i = silence.upTo; silence.known && i != w; ++i)
    silence.known = tap.ring[i & (AudioTap::RingSize - 1)].load(std::memory_order_relaxed) == 0.0f;
  silence.upTo = w;
  return silence.known;
}

bool IsTapFresh(const AudioTap& tap, int64_t now) {
  const int64_t time = tap.time.load();
  return time != 0 && now - time < SpectrumFreshNs;
}

OverlayShape StepOverlay(const float* bands, float* peaks, int meterCount) {
  OverlayShape shape;
  for (int j = 0; j < SpectrumBands; ++j) {
    const float b = bands[j], p = peaks[j];
    // A peak rises with its band at once but falls by at most 0.06: from 0.5 over a band of 0.2 to
    // 0.44, three rows.
    const float peak = b > p ? b : std::max(p - PeakFallPerDraw, b);
    peaks[j] = peak;
    shape.bars[j] = static_cast<int8_t>(std::clamp(int(std::lround(peak * BarRows)), 0, BarRows));
  }
  shape.meterCount = meterCount;
  return shape;
}

void DrawOverlayShape(uint8_t* pixels, int32_t r, const OverlayShape& shape) {
  // Bars light pixels and clear none, so a shorter bar needs the frame's own rows restored before
  // this.
  for (int j = 0; j < SpectrumBands; ++j) {
    const int x0 = OverlayLeft + 8 * j;
    const int n = shape.bars[j];
    if (n > 0) {
      for (int k = 0; k < n; ++k)
        for (int x = x0; x <= x0 + 6; ++x)
          SetPixel(pixels, x, r + 5 - k, true);
    } else {
      SetPixel(pixels, x0 + 3, r + 5, true);
    }
  }

  const int meterCount = shape.meterCount;
  for (int x = 0; x <= MeterLastColumn; ++x) {
    SetPixel(pixels, OverlayLeft + x, r + 7, x <= meterCount);
    SetPixel(pixels, OverlayLeft + x, r + 8, x <= meterCount || x % 2 == 0);
  }

  static const int ticks[2] = {MeterTickOffset(PlayingMark), MeterTickOffset(LoudMark)};
  for (const int c : ticks) {
    SetPixel(pixels, OverlayLeft + c, r + 6, true);
    // Inverted against the fill: with the meter at 40, the tick at 30 is dark and the one at 68
    // lit.
    SetPixel(pixels, OverlayLeft + c, r + 7, c > meterCount);
    SetPixel(pixels, OverlayLeft + c, r + 8, c > meterCount);
  }
}

void DrawOverlayPixels(uint8_t* pixels, int32_t r, const float* bands, float* peaks, int meterCount) {
  DrawOverlayShape(pixels, r, StepOverlay(bands, peaks, meterCount));
}

} // namespace zib
