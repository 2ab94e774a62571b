// The display's cheap redraws: what a repaint skips changes nothing. Drawn through the graphics
// context's repaint (the path a window takes) against a fake engine, every image is checked
// texel for texel against the display's literal algorithm, and every screen against a display
// drawn whole from scratch; a frame that changes nothing repaints nothing.
#include <gtest/gtest.h>


#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "fake_editor_engine.h"
#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "pedal_delegate.h"
#include "plugin/editor_layout.h"
#include "plugin/meter_overlay.h"
#include "plugin/oled_control.h"
#include "tests/support/test_os.h"

namespace {

using namespace iplug::igraphics;
using zib::DisplaySnapshot;
using zib::OledControl;

// Steps 3 to 6 of the display's draw written out as they read, for a tap that gives no
// spectrum (so every band, and with them the falling peaks, stays 0).
std::vector<uint8_t> LiteralTexels(const DisplaySnapshot& s, float peakLevel, int sensitivity) {
  uint8_t unpacked[128 * 128];
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      unpacked[y * 128 + x] = (s.pixels[x + (y / 8) * 128] >> (y % 8)) & 1;
  if (s.overlayRow >= 0) {
    const float bands[zib::SpectrumBands] = {};
    float peaks[zib::SpectrumBands] = {};
    zib::DrawOverlayPixels(unpacked, s.overlayRow, bands, peaks,
                           zib::MeterCount(zib::MeterValue(peakLevel, sensitivity)));
  }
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

struct DisplayUnderTest {
  explicit DisplayUnderTest(std::shared_ptr<zib::EditorEngine> engine, float scale) {
    g = delegate.OpenEditor();
    g->Resize(scale);
    oled = static_cast<OledControl*>(
        g->AttachControl(new OledControl(zib::DisplayRect, std::move(engine), nullptr)));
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
      const PixelRect area{static_cast<int>(zib::DisplayRect.L * scale),
                           static_cast<int>(zib::DisplayRect.T * scale),
                           static_cast<int>(zib::DisplayRect.W() * scale) + 2,
                           static_cast<int>(zib::DisplayRect.H() * scale) + 2};
      int differing = 0;
      for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
          differing += shown.g->GetPixel(x, y) != whole.g->GetPixel(x, y);
      ASSERT_EQ(differing, 0) << "screen pixels after step " << step;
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

  // One lit pixel in display row 50: only the screen rows of that display row are repainted.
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

  // With the overlay at rest (no spectrum, the level steady) a due refresh draws, and changes
  // nothing either.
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

} // namespace
