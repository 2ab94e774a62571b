// What the graphics context adds for the editor: bitmaps and the font from the embedded
// resources, tooltips and the corner resizer, all drawn off-screen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <vector>

#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "framework/iplug_processor.h"

namespace {

using namespace iplug::igraphics;

// Alpha comes first, then red, green and blue. The tests compare pixels with this colour exactly,
// so it has to stay opaque: blended with what lies beneath, it would no longer read back as
// 0xffc81e1e.
constexpr IColor Red{255, 200, 30, 30};

class FlatControl : public IControl {
public:
  // Without a tip SetTooltip is not called at all, which gives the tests a control that has no
  // tooltip.
  FlatControl(const IRECT& r, IColor c, const char* tip = nullptr) : IControl(r), color(c) {
    if (tip)
      SetTooltip(tip);
  }
  void Draw(IGraphics& g) override { g.FillRect(color, GetRECT()); }
  IColor color;
};

// A plug-in whose editor has the pedal's size limits: 296 x 711, from a third to three times.
class SizedPlugin : public iplug::IPlugProcessor, public IGEditorDelegate {
public:
  static iplug::PluginConfig Config() {
    iplug::PluginConfig c;
    c.channelIO = "1-1 2-2";
    c.editorWidth = 296;
    c.editorHeight = 711;
    c.minWidth = 98;
    c.maxWidth = 888;
    c.minHeight = 237;
    c.maxHeight = 2133;
    return c;
  }
  SizedPlugin() : IPlugProcessor(Config()) {
    // The size is repeated by hand from Config(). It must agree with editorWidth and editorHeight,
    // because the expected scales below are worked out from 296 x 711.
    mMakeGraphicsFunc = [this] { return new IGraphics(*this, 296, 711, 60, 1.0f); };
  }
};

// Packs a colour in the order GetPixel returns it. Alpha is widened before the shift, since 255 <<
// 24 does not fit a signed int.
uint32_t Argb(const IColor& c) { return (uint32_t(c.A) << 24) | (c.R << 16) | (c.G << 8) | c.B; }

TEST(LoadBitmap, PicksTheVariantForTheScale) {
  SizedPlugin plugin;
  IGraphics& g = *plugin.OpenEditor();
  const IBitmap plain = g.LoadBitmap("face.png");
  ASSERT_TRUE(plain.IsValid());
  EXPECT_EQ(plain.W(), 296);
  EXPECT_EQ(plain.H(), 711);
  EXPECT_EQ(plain.GetScale(), 1.0f);
  // The last argument is the target scale. W() and H() count the image's own pixels, so the height
  // is 1421 and not 2 * 711.
  const IBitmap sharp = g.LoadBitmap("face-calico.png", 1, false, 2);
  ASSERT_TRUE(sharp.IsValid());
  EXPECT_EQ(sharp.W(), 592);
  EXPECT_EQ(sharp.H(), 1421);
  EXPECT_EQ(sharp.GetScale(), 2.0f);
  g.SetScreenScale(2.0f); // target 0: the screen's scale decides
  EXPECT_EQ(g.LoadBitmap("FACE-GUITAR.PNG").W(), 592);
  EXPECT_EQ(g.LoadBitmap("face.png", 1, false, 3).W(), 592) << "no @3x: the next lower variant";
  EXPECT_FALSE(g.LoadBitmap("missing.png").IsValid());
  EXPECT_FALSE(g.LoadBitmap("Roboto-Regular.ttf").IsValid()) << "not an image";
  EXPECT_FALSE(g.LoadBitmap("").IsValid());
}

TEST(LoadFont, FromTheResourcesUnderItsId) {
  SizedPlugin plugin;
  IGraphics& g = *plugin.OpenEditor();
  EXPECT_EQ(g.GetFont("Roboto-Regular"), nullptr);
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf")) << "loading twice is fine";
  EXPECT_FALSE(g.LoadFont("Other", "missing.ttf"));
  EXPECT_FALSE(g.LoadFont("Face", "face.png")) << "not a font";
  const IFont* font = g.GetFont("Roboto-Regular");
  ASSERT_NE(font, nullptr);
  // The failed load above must leave no entry under its id.
  EXPECT_EQ(g.GetFont("Other"), nullptr);
  const float one = font->MeasureText("M", 20.0f), three = font->MeasureText("MMM", 20.0f);
  EXPECT_GT(one, 5.0f);
  // Widths add up and grow in proportion to the size, within a hundredth of a unit.
  EXPECT_NEAR(three, 3 * one, 0.01f);
  EXPECT_NEAR(font->MeasureText("M", 40.0f), 2 * one, 0.01f);
  EXPECT_GT(font->Ascent(20.0f), 10.0f);
}

TEST(IFont, DrawsGlyphsWhereTheTextIs) {
  SizedPlugin plugin;
  IGraphics& g = *plugin.OpenEditor();
  ASSERT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  g.GetFont("Roboto-Regular")->DrawText(cr, "Hi", 10.0f, 30.0f, 24.0f, IColor{255, 0, 0, 0});
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
  cairo_surface_flush(s);
  const unsigned char* px = cairo_image_surface_get_data(s);
  // Rows may be padded, so they are stepped by the stride and not by 120 * 4.
  const int stride = cairo_image_surface_get_stride(s);
  int inkInside = 0, inkOutside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool ink = px[y * stride + x * 4 + 1] < 128; // green channel darkened
      // The text starts at x 10 with its baseline at y 30. The box leaves 22 rows above the
      // baseline and one below it for smoothed edges.
      const bool inside = x >= 10 && x < 45 && y >= 8 && y <= 31;
      (inside ? inkInside : inkOutside) += ink;
    }
  EXPECT_GT(inkInside, 60);
  EXPECT_EQ(inkOutside, 0);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

struct TooltipFixture : ::testing::Test {
  SizedPlugin plugin;
  IGraphics* g = nullptr;
  FlatControl* tipped = nullptr;
  FlatControl* plain = nullptr;
  // Static, so that the clock's lambda can read it without a capture. It outlives each test, which
  // is why SetUp sets it again.
  static inline int64_t now = 0;
  std::vector<PixelRect> painted;

  void SetUp() override {
    g = plugin.OpenEditor();
    ASSERT_TRUE(g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
    g->EnableTooltips(true);
    g->GetTooltipControl()->clock = [] { return now; };
    tipped =
        static_cast<FlatControl*>(g->AttachControl(new FlatControl({20, 20, 120, 120}, Red, "A (key: A)")));
    plain = static_cast<FlatControl*>(g->AttachControl(new FlatControl({150, 20, 250, 120}, Red)));
    now = 1'000'000'000;
    Paint();
  }
  // The tests move the pointer or the clock first and call this before they look at the tooltip or
  // at pixels.
  void Paint() {
    painted.clear();
    g->PaintDirty(painted);
  }
};

TEST_F(TooltipFixture, ShowsAfterTheDelayAndHidesWhenThePointerMoves) {
  ITooltipControl* tip = g->GetTooltipControl();
  EXPECT_EQ(g->NControls(), 2) << "the tooltip is no control of the list";
  g->OnMouseMove(60, 60, {});
  Paint();
  // Stops one nanosecond short, and the next step adds it: the bubble is due at exactly DelayNs.
  now += ITooltipControl::DelayNs - 1;
  Paint();
  EXPECT_FALSE(tip->IsShown());
  now += 1;
  Paint();
  ASSERT_TRUE(tip->IsShown());
  EXPECT_EQ(tip->GetText(), "A (key: A)");
  // A copy, because the same area is read again after the bubble has gone.
  const IRECT b = tip->GetBubble();
  EXPECT_GT(b.L, 60);
  EXPECT_GT(b.T, 60);
  // Drawn above the control: its background at the bubble's inner corner, ink inside it.
  const uint32_t corner = g->GetPixel(int(b.L) + 2, int(b.B) - 2);
  EXPECT_NE(corner, Argb(Red));
  int dark = 0;
  for (int y = int(b.T); y < int(b.B); ++y)
    for (int x = int(b.L); x < int(b.R); ++x)
      dark += ((g->GetPixel(x, y) >> 8) & 0xff) < 90;
  EXPECT_GT(dark, 20) << "text drawn";

  g->OnMouseMove(200, 60, {}); // onto a control without a tooltip
  Paint();
  EXPECT_FALSE(tip->IsShown());
  EXPECT_EQ(g->GetPixel(int(b.L) + 2, int(b.B) - 2), Argb(Red)) << "the bubble's area repainted";
  // Ten more delays show that the tooltip stays away for good over this control, and is not merely
  // late.
  now += 10 * ITooltipControl::DelayNs;
  Paint();
  EXPECT_FALSE(tip->IsShown());
}

TEST_F(TooltipFixture, APressHidesAndDisabledShowsNothing) {
  ITooltipControl* tip = g->GetTooltipControl();
  g->OnMouseMove(60, 60, {});
  Paint();
  now += ITooltipControl::DelayNs;
  Paint();
  ASSERT_TRUE(tip->IsShown());
  g->OnMouseDown(60, 60, {});
  Paint();
  EXPECT_FALSE(tip->IsShown());
  g->OnMouseUp(60, 60, {});
  g->EnableTooltips(false);
  // Leaves the control and comes back, so that a new hover begins while tooltips are off.
  g->OnMouseMove(200, 60, {});
  Paint();
  g->OnMouseMove(60, 60, {});
  Paint();
  now += 2 * ITooltipControl::DelayNs;
  Paint();
  EXPECT_FALSE(tip->IsShown());
}

TEST(CornerResizer, TakesTheCornerAndScalesWithinTheLimits) {
  SizedPlugin plugin;
  IGraphics& g = *plugin.OpenEditor();
  auto* under = static_cast<FlatControl*>(g.AttachControl(new FlatControl(g.GetBounds(), Red)));
  (void)under;
  g.AttachCornerResizer(EUIResizerMode::Scale, true, IColor{10, 0, 0, 0}, COLOR_BLACK, COLOR_BLACK, 20.0f);
  EXPECT_EQ(g.NControls(), 1) << "the resizer is no control of the list";
  std::vector<PixelRect> painted;
  g.PaintDirty(painted);
  // Black at alpha 10 over the red: each channel darkened by 10/255.
  EXPECT_EQ(g.GetPixel(294, 709) & 0xffffffu, 0xc01d1du) << "a faint corner at rest";
  EXPECT_EQ(g.GetPixel(280, 690), Argb(Red)) << "above the diagonal is the control's";

  g.OnMouseMove(290, 705, {});
  g.OnMouseDown(290, 705, {});
  // The scale follows the pointer's position, not its distance from the press, and the larger
  // ratio wins: 592 / 296 = 2 against 1300 / 711 = 1.83.
  g.OnMouseMove(592, 1300, {}); // the pointer pulled right the most: twice the width
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 2.0f);
  EXPECT_EQ(g.WindowWidth(), 592);
  EXPECT_EQ(g.WindowHeight(), 1422);
  // The pointer asks for more than 5, but both limits stop at 3: 888 / 296 and 2133 / 711.
  g.OnMouseMove(2000, 4000, {});
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 3.0f) << "888 x 2133 at most";
  g.OnMouseMove(10, 10, {});
  // The height limit decides: 237 / 711 = 0.3333 is above 98 / 296 = 0.3311, so neither side falls
  // below its minimum.
  EXPECT_NEAR(g.GetDrawScale(), 237.0f / 711.0f, 1e-5) << "98 x 237 at least";
  g.OnMouseUp(10, 10, {});
  painted.clear();
  g.PaintDirty(painted);
  // 296 / 3 = 98.67, rounded up to whole pixels.
  EXPECT_EQ(g.WindowWidth(), 99);
  // At a third of the size this pixel is layout point (150, 300), well inside the control that
  // fills the editor.
  EXPECT_EQ(g.GetPixel(50, 100), Argb(Red)) << "the control drawn at the new scale";
}

} // namespace
