// The editor's layout against a fake engine: one set of controls in the given order, kept
// through a second layout call and a resize, drawn as a pedal; and the display's overlay with a
// signal in the tap, read back from the window's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/steady_clock.h"
#include "fake_editor_engine.h"
#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "pedal_delegate.h"
#include "plugin/editor_layout.h"
#include "plugin/oled_control.h"
#include "plugin/pedal_body_control.h"
#include "plugin/push_button_control.h"

namespace {

using namespace iplug::igraphics;

using zib::test::PedalDelegate;

struct LayoutFixture : ::testing::Test {
  std::shared_ptr<zib::test::FakeEditorEngine> engine = std::make_shared<zib::test::FakeEditorEngine>();
  zib::AudioTap tap;
  PedalDelegate delegate;
  IGraphics* g = delegate.OpenEditor();
  std::vector<PixelRect> painted;

  void Paint() {
    painted.clear();
    g->PaintDirty(painted);
  }
  // The window pixel at the centre of display pixel (x, y).
  uint32_t DisplayPixel(int x, int y) const {
    const IRECT& r = zib::DisplayRect;
    return g->GetPixel(int(r.L + (x + 0.5f) * r.W() / 128), int(r.T + (y + 0.5f) * r.H() / 128)) & 0xffffff;
  }
  static bool Lit(uint32_t p) { return ((p >> 8) & 0xff) > 60 && (p & 0xff) > 80; }
};

TEST_F(LayoutFixture, OneSetOfControlsInOrderKeptThroughRelayoutAndResize) {
  zib::LayoutEditor(*g, engine, &tap);
  ASSERT_EQ(g->NControls(), 5);
  const struct {
    IRECT rect;
    int buttonIndex; // -1: not a button
  } expected[] = {{g->GetBounds(), -1},
                  {zib::DisplayRect, -1},
                  {zib::MenuButtonRect, 2},
                  {zib::AButtonRect, 0},
                  {zib::BButtonRect, 1}};
  EXPECT_NE(dynamic_cast<zib::PedalBodyControl*>(g->GetControl(0)), nullptr);
  EXPECT_NE(dynamic_cast<zib::OledControl*>(g->GetControl(1)), nullptr);
  const char* tips[] = {"", "", "Menu (key: M)", "A (key: A)", "B (key: B)"};
  std::vector<IControl*> first;
  for (int i = 0; i < 5; ++i) {
    IControl* c = g->GetControl(i);
    first.push_back(c);
    EXPECT_EQ(c->GetRECT(), expected[i].rect) << i;
    EXPECT_EQ(c->GetTag(), -1);
    if (expected[i].buttonIndex >= 0) {
      EXPECT_NE(dynamic_cast<zib::PushButtonControl*>(c), nullptr) << i;
      EXPECT_EQ(c->GetTooltip(), tips[i]);
    }
  }
  ASSERT_NE(g->GetCornerResizer(), nullptr);
  EXPECT_EQ(g->GetCornerResizer()->GetRECT(), (IRECT{276, 691, 296, 711}));
  EXPECT_NE(g->GetFont("Roboto-Regular"), nullptr);
  EXPECT_TRUE(g->TooltipsAreEnabled());
  EXPECT_TRUE(g->OnKeyDown(148, 600, iplug::IKeyPress("m", 77))) << "the key handler is installed";
  EXPECT_EQ(engine->recorded.calls, (std::vector<std::string>{"Menu down"}));

  zib::LayoutEditor(*g, engine, &tap);
  g->Resize(2.0f);
  zib::LayoutEditor(*g, engine, &tap); // what a resize's layout call does
  ASSERT_EQ(g->NControls(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(g->GetControl(i), first[i]) << "no second set";
  EXPECT_EQ(g->WindowWidth(), 592);
}

TEST_F(LayoutFixture, TheCornerStopsAtHalfTheDesignSize) {
  zib::LayoutEditor(*g, engine, &tap);
  Paint();
  g->OnMouseMove(290, 705, {});
  g->OnMouseDown(290, 705, {});
  g->OnMouseMove(10, 10, {}); // pulled almost to the window's origin
  g->OnMouseUp(10, 10, {});
  EXPECT_FLOAT_EQ(g->GetDrawScale(), 0.5f);
  EXPECT_EQ(g->WindowWidth(), 148);
  EXPECT_EQ(g->WindowHeight(), 356);
  // Pulled out again, the pedal grows back.
  g->OnMouseMove(140, 350, {});
  g->OnMouseDown(140, 350, {});
  g->OnMouseMove(444, 1066, {});
  g->OnMouseUp(444, 1066, {});
  EXPECT_FLOAT_EQ(g->GetDrawScale(), 1.5f);
}

TEST_F(LayoutFixture, DrawsThePedalWithButtonsAndDisplay) {
  zib::LayoutEditor(*g, engine, &tap);
  Paint();
  EXPECT_EQ(DisplayPixel(64, 64), 0x040609u) << "the display's dark pixels over the face";
  const uint32_t cap = g->GetPixel(99, 415) & 0xffffff, face = g->GetPixel(148, 520) & 0xffffff;
  EXPECT_LT(((cap >> 16) & 0xff), 60) << "the A button's dark cap";
  EXPECT_NE(face, 0u) << "the CLASSIC face behind everything";
  EXPECT_NE(face, cap);
}

TEST_F(LayoutFixture, OverlayShowsTheTapsSpectrumAndTheLevel) {
  zib::LayoutEditor(*g, engine, &tap);
  // A full-scale sine at transform bin 100 of 48000 Hz (band 6), fresh in the tap.
  for (int i = 0; i < zib::AudioTap::RingSize; ++i)
    tap.ring[i].store(float(std::sin(2.0 * std::numbers::pi * 100.0 * i / 2048.0)));
  tap.writeIndex.store(zib::AudioTap::RingSize);
  tap.sampleRate.store(48000.0f);
  tap.time.store(zib::SteadyNanoseconds() + 60'000'000'000); // stays fresh however slow the run
  engine->recorded.anyFresh = true;
  engine->recorded.peakLevel = 0.1f; // meter value 1780 at MED: count 68
  engine->SetSensitivity(1);
  const int r = 19;
  engine->recorded.snapshot.overlayRow = r;
  engine->PublishFrame();
  Paint();

  const int band6 = 48 + 8 * 6 + 3, band0 = 48 + 3;
  for (int k = 0; k < 6; ++k)
    EXPECT_TRUE(Lit(DisplayPixel(band6, r + 5 - k))) << "band 6 is full, row " << r + 5 - k;
  EXPECT_FALSE(Lit(DisplayPixel(band0, r + 3))) << "band 0 stays at its dot";
  EXPECT_TRUE(Lit(DisplayPixel(band0, r + 5)));
  EXPECT_TRUE(Lit(DisplayPixel(48 + 40, r + 7))) << "meter filled to 68";
  EXPECT_FALSE(Lit(DisplayPixel(48 + 75, r + 7)));
  EXPECT_FALSE(Lit(DisplayPixel(48 + 30, r + 7))) << "the playing tick inside the fill is a gap";
  EXPECT_FALSE(Lit(DisplayPixel(20, r + 3))) << "left of the overlay the game's frame shows";
}

} // namespace
