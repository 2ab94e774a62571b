// The display's cheap redraws: what a repaint skips changes nothing. Drawn through the graphics
// context's repaint (the path a window takes) against a fake engine, every image is checked
// texel for texel against the display's literal algorithm, and every screen against a display
// drawn whole from scratch; a frame that changes nothing repaints nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "engine/steady_clock.h"
#include "fake_editor_engine.h"
#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "pedal_delegate.h"
#include "plugin/editor_layout.h"
#include "plugin/meter_overlay.h"
#include "plugin/oled_control.h"
#include "plugin/spectrum.h"
#include "tests/support/test_os.h"

namespace {

using namespace iplug::igraphics;
using zib::DisplaySnapshot;
using zib::OledControl;

// Steps 3 to 6 of the display's draw written out as they read, the overlay drawn with `bands`
// and moving `peaks` on as a draw does.
std::vector<uint8_t> LiteralTexels(const DisplaySnapshot& s, const float* bands, float* peaks,
                                   float peakLevel, int sensitivity) {
  uint8_t unpacked[128 * 128];
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      unpacked[y * 128 + x] = (s.pixels[x + (y / 8) * 128] >> (y % 8)) & 1;
  if (s.overlayRow >= 0)
    zib::DrawOverlayPixels(unpacked, s.overlayRow, bands, peaks,
                           zib::MeterCount(zib::MeterValue(peakLevel, sensitivity)));
  const float f = s.brightnessByte == 255 ? 1.0f : s.brightnessByte >= 127 ? 0.74f : 0.5f;
  const uint8_t lit[3] = {uint8_t(65 * f), uint8_t(146 * f), uint8_t(195 * f)};
  const uint8_t edge[3] = {uint8_t(float(lit[0]) * 0.55f), uint8_t(float(lit[1]) * 0.55f),
                           uint8_t(float(lit[2]) * 0.55f)};
  const uint8_t dark[3] = {4, 6, 9};
  std::vector<uint8_t> image(512 * 512 * 4);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
          const uint8_t* c = !unpacked[y * 128 + x] ? dark : (k == 3 || i == 3) ? edge : lit;
          uint8_t* t = &image[((4 * y + i) * 512 + 4 * x + k) * 4];
          t[0] = c[0];
          t[1] = c[1];
          t[2] = c[2];
          t[3] = 255;
        }
  return image;
}

// The same for a tap that gives no spectrum (so every band, and with them the falling peaks,
// stays 0).
std::vector<uint8_t> LiteralTexels(const DisplaySnapshot& s, float peakLevel, int sensitivity) {
  const float bands[zib::SpectrumBands] = {};
  float peaks[zib::SpectrumBands] = {};
  return LiteralTexels(s, bands, peaks, peakLevel, sensitivity);
}

struct DisplayUnderTest {
  DisplayUnderTest(std::shared_ptr<zib::EditorEngine> engine, float scale, zib::AudioTap* tap = nullptr) {
    g = delegate.OpenEditor();
    g->Resize(scale);
    oled = static_cast<OledControl*>(
        g->AttachControl(new OledControl(zib::DisplayRect, std::move(engine), tap)));
  }
  bool Paint() {
    painted.clear();
    return g->PaintDirty(painted);
  }
  zib::test::PedalDelegate delegate;
  IGraphics* g = nullptr;
  OledControl* oled = nullptr;
  std::vector<PixelRect> painted;
};

bool Signalled(zib::platform::WakeSignal& s) { return zib::test::WaitForHandle(s.Handle(), 0); }

// How many screen pixels of the display differ between two contexts of the same scale.
int DifferingDisplayPixels(IGraphics& a, IGraphics& b, float scale) {
  const PixelRect area{
      static_cast<int>(zib::DisplayRect.L * scale), static_cast<int>(zib::DisplayRect.T * scale),
      static_cast<int>(zib::DisplayRect.W() * scale) + 2, static_cast<int>(zib::DisplayRect.H() * scale) + 2};
  int differing = 0;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x)
      differing += a.GetPixel(x, y) != b.GetPixel(x, y);
  return differing;
}

class OledRedrawTest : public ::testing::Test {
protected:
  std::shared_ptr<zib::test::FakeEditorEngine> engine = std::make_shared<zib::test::FakeEditorEngine>();
};

TEST_F(OledRedrawTest, PartialRepaintsShowWhatAWholeDrawShowsAtEverySize) {
  for (float scale : {0.75f, 1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    engine->recorded = {};
    DisplayUnderTest shown(engine, scale);
    std::mt19937 random(static_cast<unsigned>(scale * 100));
    for (int step = 0; step < 40; ++step) {
      DisplaySnapshot& s = engine->recorded.snapshot;
      // Mostly a few bytes change, as between game frames; now and then the brightness, the
      // overlay's row or the level, or nothing at all.
      const int kind = static_cast<int>(random() % 10);
      if (kind < 6) {
        for (int n = static_cast<int>(random() % 6); n >= 0; --n)
          s.pixels[random() % 2048] ^= static_cast<uint8_t>(1u << (random() % 8));
      } else if (kind == 6) {
        const uint8_t levels[] = {255, 127, 63, 200};
        s.brightnessByte = levels[random() % 4];
      } else if (kind == 7) {
        const int32_t rows[] = {-1, 19, 60, 125};
        s.overlayRow = rows[random() % 4];
      } else if (kind == 8) {
        engine->recorded.peakLevel = static_cast<float>(random() % 1000) / 4000.0f;
        engine->recorded.anyFresh = true;
      }
      engine->PublishFrame();
      shown.Paint();
      ASSERT_EQ(0,
                std::memcmp(shown.oled->GetImage(),
                            LiteralTexels(s, engine->recorded.peakLevel, engine->SensitivityMirror()).data(),
                            512 * 512 * 4))
          << "texels after step " << step;
      DisplayUnderTest whole(engine, scale);
      ASSERT_TRUE(whole.Paint());
      ASSERT_EQ(DifferingDisplayPixels(*shown.g, *whole.g, scale), 0) << "screen pixels after step " << step;
    }
  }
}

TEST_F(OledRedrawTest, AFrameThatChangesNothingRepaintsNothingAndOneRowRepaintsItsBand) {
  DisplayUnderTest shown(engine, 296.0f * 0.75f / 296.0f);
  zib::platform::WakeSignal& wake = shown.g->GetWakeSignal();
  engine->recorded.snapshot.pixels[5] = 0x81;
  engine->PublishFrame();
  EXPECT_TRUE(Signalled(wake)) << "a published frame wakes the editor's loop";
  wake.Clear();
  ASSERT_TRUE(shown.Paint());

  // The same frame again: dirty, drawn, and nothing to show.
  for (int i = 0; i < 3; ++i) {
    engine->PublishFrame();
    EXPECT_TRUE(shown.oled->IsDirty());
    EXPECT_FALSE(shown.Paint());
    EXPECT_TRUE(shown.painted.empty());
  }
  EXPECT_FALSE(shown.oled->IsDirty()) << "drawn: clean until the next frame";
  EXPECT_EQ(shown.oled->NextDirtyTime(), IControl::NoDeadline) << "no overlay: only frames wake it";

  // One lit pixel (40, 50): only the screen pixels of that display pixel are repainted.
  engine->recorded.snapshot.pixels[40 + (50 / 8) * 128] |= 1u << (50 % 8);
  engine->PublishFrame();
  ASSERT_TRUE(shown.Paint());
  ASSERT_EQ(shown.painted.size(), 1u);
  const float scale = shown.g->GetDrawScale();
  const float rowTop = (zib::DisplayRect.T + 50 * zib::DisplayRect.H() / 128) * scale;
  const float rowHeight = zib::DisplayRect.H() / 128 * scale;
  EXPECT_LE(shown.painted[0].y, rowTop);
  EXPECT_GE(shown.painted[0].y + shown.painted[0].h, rowTop + rowHeight);
  EXPECT_LE(shown.painted[0].h, static_cast<int>(rowHeight) + 4);
  const float columnLeft = (zib::DisplayRect.L + 40 * zib::DisplayRect.W() / 128) * scale;
  const float columnWidth = zib::DisplayRect.W() / 128 * scale;
  EXPECT_LE(shown.painted[0].x, columnLeft);
  EXPECT_GE(shown.painted[0].x + shown.painted[0].w, columnLeft + columnWidth);
  EXPECT_LE(shown.painted[0].w, static_cast<int>(columnWidth) + 4);

  // With the overlay at rest (no spectrum, the level steady) a due refresh draws, and changes
  // nothing either. An instance may process blocks, so the refresh stays due.
  engine->StartProcessing();
  engine->recorded.snapshot.overlayRow = 19;
  engine->PublishFrame();
  ASSERT_TRUE(shown.Paint());
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline) << "the overlay's refresh is due later";
  engine->PublishFrame();
  EXPECT_FALSE(shown.Paint());

  // Once the control is gone its engine no longer wakes the context.
  shown.g->RemoveAllControls();
  wake.Clear();
  engine->PublishFrame();
  EXPECT_FALSE(Signalled(wake));
}

// Only a block makes a tap fresh, and blocks run only while an instance may process. With none
// allowed to, the own tap stale, no level and every bar at its dot, the overlay schedules no
// refresh, and every draw from then on shows what the last one showed. Until then (a tap just
// gone stale, bars still falling, a level from another instance) and from the next start on,
// it refreshes as before.
TEST_F(OledRedrawTest, TheOverlayAtRestWaitsForAnInstanceToProcessAndShowsWhatItsRefreshWould) {
  zib::AudioTap tap; // as a block of two sines would leave it
  for (uint32_t i = 0; i < uint32_t(zib::AudioTap::RingSize); ++i)
    tap.ring[i].store(0.5f * std::sin(0.07f * float(i)) + 0.3f * std::sin(0.9f * float(i)),
                      std::memory_order_relaxed);
  tap.writeIndex.store(zib::AudioTap::RingSize + 100);
  tap.sampleRate.store(48000.0f);
  float samples[zib::SpectrumSize], work[2 * zib::SpectrumSize], freshBands[zib::SpectrumBands];
  for (int i = 0; i < zib::SpectrumSize; ++i)
    samples[i] =
        tap.ring[(zib::AudioTap::RingSize + 100 - zib::SpectrumSize + i) % zib::AudioTap::RingSize].load();
  zib::ComputeSpectrum(work, samples, 48000.0f, freshBands);
  const float noBands[zib::SpectrumBands] = {};

  DisplaySnapshot& s = engine->recorded.snapshot;
  s.pixels[300] = 0x5a;
  s.pixels[1000] = 0xff;
  s.overlayRow = 19;
  DisplayUnderTest shown(engine, 1.0f, &tap);
  zib::platform::WakeSignal& wake = shown.g->GetWakeSignal();
  float peaks[zib::SpectrumBands] = {}; // the literal algorithm's
  // One draw of the same frame (a frame makes the control dirty at once), checked texel for
  // texel; returns whether it sent anything to the screen.
  const auto draw = [&](bool ownTapFresh) {
    if (ownTapFresh)
      tap.time.store(zib::SteadyNanoseconds()); // a block has just ended
    engine->PublishFrame();
    const bool painted = shown.Paint();
    EXPECT_EQ(0, std::memcmp(shown.oled->GetImage(),
                             LiteralTexels(s, ownTapFresh ? freshBands : noBands, peaks,
                                           engine->recorded.peakLevel, engine->SensitivityMirror())
                                 .data(),
                             512 * 512 * 4));
    return painted;
  };

  // Playing: an instance processes, its tap is fresh, the bars rise.
  engine->StartProcessing();
  engine->recorded.peakLevel = 0.1f;
  engine->recorded.anyFresh = true;
  draw(true);
  ASSERT_GT(*std::max_element(std::begin(peaks), std::end(peaks)), 0.5f) << "the bars have a way to fall";
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  // The host stops the instance: the editor wakes, but the tap is fresh for a while yet.
  wake.Clear();
  engine->StopProcessing();
  EXPECT_TRUE(Signalled(wake));
  draw(true);
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline) << "the own tap is still fresh";

  // The tap goes stale (300 ms after its last block), and no other tap is fresh: the bars fall
  // one step per refresh, which stays due until they reach their dots.
  tap.time.store(zib::SteadyNanoseconds() - zib::SpectrumFreshNs);
  engine->recorded.peakLevel = 0.0f;
  engine->recorded.anyFresh = false;
  int falls = 0;
  while (*std::max_element(std::begin(peaks), std::end(peaks)) > 0.0f && falls < 40) {
    EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline) << "before fall " << falls;
    draw(false);
    ++falls;
  }
  EXPECT_GE(falls, 9) << "from above 0.5 the bars fall for at least nine draws";
  EXPECT_LE(falls, 17) << "and reach their dots by the seventeenth";
  EXPECT_EQ(shown.oled->NextDirtyTime(), IControl::NoDeadline) << "at rest";
  // At rest every draw gives the same pixels: nothing is sent, the texels stay the literal
  // algorithm's, and the screen is what a display drawn whole shows. A new sensitivity changes
  // nothing of an empty meter.
  for (int i = 0; i < 4; ++i) {
    if (i == 2)
      engine->SetSensitivity(2);
    EXPECT_FALSE(draw(false)) << "draw " << i << " at rest";
    EXPECT_EQ(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  }
  {
    DisplayUnderTest whole(engine, 1.0f, &tap);
    ASSERT_TRUE(whole.Paint());
    EXPECT_EQ(DifferingDisplayPixels(*shown.g, *whole.g, 1.0f), 0);
  }
  // Another instance's tap still fresh for the engine: its level shows, and keeps the refresh.
  engine->recorded.peakLevel = 0.1f;
  engine->recorded.anyFresh = true;
  EXPECT_TRUE(draw(false));
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  engine->recorded.peakLevel = 0.0f;
  engine->recorded.anyFresh = false;
  EXPECT_TRUE(draw(false)) << "the meter empties";
  EXPECT_EQ(shown.oled->NextDirtyTime(), IControl::NoDeadline);

  // An instance started and stopped again since the last draw: a block may have run, so the
  // refresh is due; the draw finds nothing new and rests again.
  wake.Clear();
  engine->StartProcessing();
  engine->StopProcessing();
  EXPECT_TRUE(Signalled(wake));
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  EXPECT_FALSE(draw(false));
  EXPECT_EQ(shown.oled->NextDirtyTime(), IControl::NoDeadline);

  // A start wakes the editor and brings the refresh back before any block; the first block's
  // fresh tap then shows.
  wake.Clear();
  engine->StartProcessing();
  EXPECT_TRUE(Signalled(wake));
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  EXPECT_FALSE(draw(false)) << "no block yet";
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
  EXPECT_TRUE(draw(true)) << "the bars rise";
  EXPECT_NE(shown.oled->NextDirtyTime(), IControl::NoDeadline);
}

// A tap that is fresh but silent: the refreshes between frames keep the frame they hold and read
// only the samples that came since the last look. Every draw still shows what a copy of the
// newest 2048 samples and its transform give: a sound the moment it arrives, its bars while it
// is in the window, and silence again once it has left.
TEST_F(OledRedrawTest, RefreshesOfASilentTapShowWhatACopyOfItsNewestSamplesWould) {
  zib::AudioTap tap;
  tap.sampleRate.store(48000.0f);
  uint32_t w = 3 * zib::AudioTap::RingSize; // well past the start, as after a while of playing
  tap.writeIndex.store(w);
  // A block as the audio path writes it: samples, then the count, then the time.
  // From frame `soundFrom` on, the block carries a tone of amplitude `sound`.
  const auto block = [&](int frames, float sound = 0.0f, int soundFrom = 0) {
    for (int i = 0; i < frames; ++i, ++w)
      tap.ring[w % zib::AudioTap::RingSize].store(i >= soundFrom ? sound * std::sin(0.2f * float(i)) : 0.0f,
                                                  std::memory_order_relaxed);
    tap.writeIndex.store(w);
    tap.time.store(zib::SteadyNanoseconds());
  };
  DisplaySnapshot& s = engine->recorded.snapshot;
  s.pixels[77] = 0x3c;
  s.overlayRow = 19;
  engine->StartProcessing();
  engine->recorded.anyFresh = true;
  DisplayUnderTest shown(engine, 1.0f, &tap);
  engine->PublishFrame();
  float peaks[zib::SpectrumBands] = {}; // the literal algorithm's
  int draws = 0;
  // One draw, a new frame or a refresh of the one held, checked texel for texel against the
  // literal overlay: a copy of the newest samples and its transform, silent or not.
  const auto draw = [&](bool newFrame) {
    if (newFrame)
      engine->PublishFrame();
    else
      shown.oled->SetDirty(); // as the 33 ms refresh makes it
    shown.Paint();
    float samples[zib::SpectrumSize], work[2 * zib::SpectrumSize], bands[zib::SpectrumBands];
    for (uint32_t i = 0; i < uint32_t(zib::SpectrumSize); ++i)
      samples[i] = tap.ring[(w - zib::SpectrumSize + i) % zib::AudioTap::RingSize].load();
    zib::ComputeSpectrum(work, samples, 48000.0f, bands);
    ++draws;
    return std::memcmp(
               shown.oled->GetImage(),
               LiteralTexels(s, bands, peaks, engine->recorded.peakLevel, engine->SensitivityMirror()).data(),
               512 * 512 * 4) == 0;
  };
  ASSERT_TRUE(draw(false));
  for (int i = 0; i < 6; ++i) { // silence, block after block, and a frame now and then
    block(256);
    ASSERT_TRUE(draw(i == 3)) << "silent draw " << draws;
  }
  EXPECT_EQ(*std::max_element(std::begin(peaks), std::end(peaks)), 0.0f);
  block(256, 0.8f, 100); // a tone starts within the newest block
  ASSERT_TRUE(draw(false)) << "the tone's draw";
  EXPECT_GT(*std::max_element(std::begin(peaks), std::end(peaks)), 0.0f) << "the bars rise at once";
  // Silent blocks after it: the tone stays in the window for 2048 samples, then leaves.
  for (int i = 0; i < 12; ++i) {
    block(256);
    ASSERT_TRUE(draw(false)) << "draw " << draws << " after the tone";
  }
  // A sound that a long gap between two looks carries in and out again: more than a window came.
  block(1000, 0.5f, 10);
  block(2000);
  ASSERT_TRUE(draw(false)) << "after the gap";
  block(300, 0.5f, 299);
  ASSERT_TRUE(draw(false)) << "a sound in the newest sample alone";
  for (int i = 0; i < 20; ++i) { // the peaks fall back to the dots as the window empties
    block(256);
    ASSERT_TRUE(draw(i % 7 == 0)) << "draw " << draws;
  }
  EXPECT_EQ(*std::max_element(std::begin(peaks), std::end(peaks)), 0.0f) << "all bars back at their dots";
}

// A snapshot drawn from outside the engine is no copy of the engine's: the next draw copies the
// engine's snapshot again even though the frame counter did not move.
TEST_F(OledRedrawTest, ADrawnSnapshotIsReplacedByTheEnginesAtTheNextDraw) {
  DisplaySnapshot& s = engine->recorded.snapshot;
  s.pixels[500] = 0xff;
  engine->PublishFrame();
  DisplayUnderTest shown(engine, 1.0f);
  ASSERT_TRUE(shown.Paint());
  DisplaySnapshot other = s; // same number, other pixels
  other.pixels[900] = 0x0f;
  shown.oled->DrawSnapshot(*shown.g, other);
  EXPECT_EQ(0, std::memcmp(shown.oled->GetImage(), LiteralTexels(other, 0.0f, 0).data(), 512 * 512 * 4));
  shown.oled->SetDirty();
  shown.Paint();
  EXPECT_EQ(0, std::memcmp(shown.oled->GetImage(), LiteralTexels(s, 0.0f, 0).data(), 512 * 512 * 4));
}

} // namespace
