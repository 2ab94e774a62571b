#pragma once
// The spectrum bars and level meter that the display control draws over the pet screen's free
// band. Thread: UI. Everything works on the control's own buffers and allocates nothing.
#include <cstdint>

#include "engine/audio_tap.h"
#include "plugin/spectrum.h"

namespace zib {

constexpr int DisplaySize = 128;                 // display pixels per side; `unpacked` is DisplaySize^2 bytes
constexpr int OverlayLeft = 48;                  // first column of bars and meter
constexpr int MeterLastColumn = 79;              // last meter offset from OverlayLeft (80 columns)
constexpr int64_t SpectrumFreshNs = 300'000'000; // a tap older than this shows no spectrum
constexpr float PeakFallPerDraw = 0.06f;
constexpr int BarRows = 6;               // bar height for a band value of 1.0
constexpr double LevelToMeter = 17800.0; // the engine's factor from a tap level to 0..4095
constexpr double MeterLowest = 10.0;     // lowest meter value that lights anything
constexpr double MeterRange = 409.5;     // 4095 / 10
constexpr double PlayingMark = 100.0, LoudMark = 1800.0;
extern const double SensitivityScale[3]; // LOW, MED, HI

// Meter fill for a meter value: 0..MeterLastColumn, or -1 when nothing is lit (also for NaN).
int MeterCount(double meterValue);
// Column offset of a tick mark for a meter value (30 for 100, 68 for 1800).
int MeterTickOffset(double meterValue);
// The meter value of a tap level at a sensitivity index (clamped to LOW..HI).
double MeterValue(float level, int sensitivity);

// Copies the tap's newest SpectrumSize samples, oldest first. Loads writeIndex before the samples,
// so a block written meanwhile can only mix into the oldest ones. Returns the writeIndex loaded.
uint32_t CopyNewestSamples(const AudioTap& tap, float* samples);
// True when every one of the samples is zero (either sign): they transform to ten zero bands.
bool AllSamplesZero(const float* samples);

// What a silent tap allows the next look to skip: its newest SpectrumSize samples were all zero
// up to write index `upTo`, so only the ones written since need reading. A block writes a slot
// again only 4096 samples on, so while no more than SpectrumSize have come since, the window's
// older samples are still the zeros that were read.
struct TapSilence {
  uint32_t upTo = 0;
  bool known = false;
};
// True when the newest SpectrumSize samples are still all zero, reading only those written since
// `silence.upTo`; false (and forgotten) when one of them is not, when more than SpectrumSize
// came, or when the count went back. Loads writeIndex before the samples, as a copy does.
bool StillSilent(const AudioTap& tap, TapSilence& silence);
// True while the tap's last block ended less than SpectrumFreshNs before now (a time stamp later
// than now counts as fresh; 0, no block yet, never does).
bool IsTapFresh(const AudioTap& tap, int64_t now);

// What the overlay draws: each bar's height in rows (0: its dot) and the meter's fill.
struct OverlayShape {
  int8_t bars[SpectrumBands] = {};
  int meterCount = -1;
  bool operator==(const OverlayShape&) const = default;
};
// Lets the bars' peaks follow `bands`; returns the shape they and the meter fill give.
OverlayShape StepOverlay(const float* bands, float* peaks, int meterCount);
// Draws bars, ticks and meter of `shape` into `pixels` (DisplaySize rows of DisplaySize bytes,
// 1 lit, 0 dark), rows r..r+8; rows outside the display are skipped.
void DrawOverlayShape(uint8_t* pixels, int32_t r, const OverlayShape& shape);
// StepOverlay, then DrawOverlayShape.
void DrawOverlayPixels(uint8_t* pixels, int32_t r, const float* bands, float* peaks, int meterCount);

} // namespace zib
