/*
 * Drives an IGraphics through a test delegate, without a real window, and reads the results back
 * as pixels, painted rectangles, draw counts and a log of events. Controls are attached from the
 * bottom of the stack to the top; PaintDirty then draws what is needed, reports the window
 * rectangles it touched and returns false when there was nothing to do. Input goes in as window
 * pixels and reaches the controls in design coordinates. Tests that check the painted list clear
 * it first, so that it holds one paint only.
 */
#include <gtest/gtest.h>

#include "framework/igraphics/editor_delegate.h"
#include "tests/framework/test_controls.h"

using namespace iplug::igraphics;
using zib::test::Argb;
using zib::test::ColorControl;
using zib::test::TestDelegate;

namespace {

// Alpha comes first. All three are fully opaque, so a painted pixel can be compared exactly, with
// no blending to allow for.
constexpr IColor Red{255, 200, 0, 0};
constexpr IColor Blue{255, 0, 0, 200};
constexpr IColor Green{255, 0, 150, 0};

// The test framework builds a new fixture for each test. The delegate must stay declared before g,
// whose initialiser calls it.
struct GraphicsFixture : ::testing::Test {
  TestDelegate delegate{100, 80};
  IGraphics* g = delegate.OpenEditor();
  std::vector<std::string> log;
  std::vector<PixelRect> painted;
};

} // namespace

// A second OpenEditor hands back the same context without another layout. After CloseEditor the
// delegate has no UI, so g is not used again.
TEST_F(GraphicsFixture, OpeningLaysOutOnceAndReopeningKeepsTheContext) {
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(delegate.layouts, 1);
  EXPECT_EQ(delegate.OpenEditor(), g);
  EXPECT_EQ(delegate.layouts, 1);
  delegate.CloseEditor();
  EXPECT_EQ(delegate.GetUI(), nullptr);
}

TEST_F(GraphicsFixture, RepaintsOnlyWhatIsDirtyAndWhatOverlapsIt) {
  auto* back = static_cast<ColorControl*>(g->AttachControl(new ColorControl({0, 0, 100, 80}, Blue)));
  auto* a = static_cast<ColorControl*>(g->AttachControl(new ColorControl({10, 10, 30, 30}, Red)));
  auto* b = static_cast<ColorControl*>(g->AttachControl(new ColorControl({60, 40, 90, 70}, Green)));
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(back->draws, 1);
  EXPECT_EQ(g->GetPixel(20, 20), Argb(Red));
  EXPECT_EQ(g->GetPixel(50, 5), Argb(Blue));
  EXPECT_EQ(g->GetPixel(75, 55), Argb(Green));

  painted.clear();
  EXPECT_FALSE(g->PaintDirty(painted)) << "an idle editor draws nothing";
  EXPECT_TRUE(painted.empty());

  b->color = Red;
  b->SetDirty();
  ASSERT_TRUE(g->PaintDirty(painted));
  // Controls are placed by left, top, right and bottom, but a PixelRect holds x, y, width and
  // height: {60, 40, 90, 70} becomes {60, 40, 30, 30}.
  EXPECT_EQ(painted, (std::vector<PixelRect>{{60, 40, 30, 30}}));
  EXPECT_EQ(a->draws, 1) << "a does not overlap b";
  EXPECT_EQ(back->draws, 2) << "the background behind b is drawn again";
  EXPECT_EQ(b->draws, 2);
  EXPECT_EQ(g->GetPixel(75, 55), Argb(Red));
}

TEST_F(GraphicsFixture, AnOpaqueControlRepaintedAloneLeavesWhatIsBelowIt) {
  auto* back = static_cast<ColorControl*>(g->AttachControl(new ColorControl({0, 0, 100, 80}, Blue)));
  auto* under = static_cast<ColorControl*>(g->AttachControl(new ColorControl({20, 20, 50, 50}, Green)));
  auto* opaque = static_cast<ColorControl*>(g->AttachControl(new ColorControl({20, 20, 50, 50}, Red)));
  // Being opaque is what lets this control be repainted without the two it hides, although it
  // overlaps both.
  opaque->SetOpaque(true);
  ASSERT_TRUE(g->PaintDirty(painted));

  opaque->color = Green;
  opaque->SetDirty();
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(back->draws, 1) << "nothing below is drawn again";
  EXPECT_EQ(under->draws, 1);
  EXPECT_EQ(opaque->draws, 2);
  EXPECT_EQ(g->GetPixel(30, 30), Argb(Green));
  EXPECT_EQ(g->GetPixel(10, 10), Argb(Blue));

  // A dirty control below, even one of the very same rectangle, is drawn with it.
  under->SetDirty();
  opaque->SetDirty();
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(under->draws, 2);
  EXPECT_EQ(back->draws, 2);

  // Something above it overlaps: the whole stack is drawn, so the top is not drawn over itself.
  auto* above = static_cast<ColorControl*>(g->AttachControl(new ColorControl({45, 45, 60, 60}, Blue)));
  ASSERT_TRUE(g->PaintDirty(painted));
  // The count is taken here, after the new control's first paint, so the check below measures one
  // repaint whatever the earlier paints added.
  const int backDraws = back->draws;
  opaque->color = Red;
  opaque->SetDirty();
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(back->draws, backDraws + 1);
  EXPECT_EQ(above->draws, 2);
  EXPECT_EQ(g->GetPixel(30, 30), Argb(Red));
  // This point lies where the two upper controls overlap, from 45 to 50, so it must stay blue
  // after the red one below is redrawn.
  EXPECT_EQ(g->GetPixel(47, 47), Argb(Blue));
}

TEST_F(GraphicsFixture, DesignCoordinatesScaleToTheWindow) {
  TestDelegate big(100, 80, 2.0f);
  IGraphics* g2 = big.OpenEditor();
  EXPECT_EQ(g2->WindowWidth(), 200);
  EXPECT_EQ(g2->WindowHeight(), 160);
  g2->AttachControl(new ColorControl({10, 10, 30, 30}, Red, &log, "a"));
  ASSERT_TRUE(g2->PaintDirty(painted));
  // At scale 2 the design's 10 to 30 becomes window pixels 20 to 60, which makes 59 the last red
  // pixel and leaves 61 black.
  EXPECT_EQ(painted, (std::vector<PixelRect>{{20, 20, 40, 40}}));
  EXPECT_EQ(g2->GetPixel(21, 21), Argb(Red));
  EXPECT_EQ(g2->GetPixel(59, 59), Argb(Red));
  EXPECT_EQ(g2->GetPixel(61, 61), 0xff000000u);
  // The press at window 40,30 is halved on its way to the control, hence 20,15 in the log.
  g2->OnMouseDown(40, 30, {});
  EXPECT_EQ(log, (std::vector<std::string>{"a down 20,15"}));

  // A window resized to 300 x 400 scales the design by 3, keeping its aspect; the 300 x 240
  // design sits centred, 80 pixels from the top.
  g2->OnWindowResize(300, 400);
  EXPECT_FLOAT_EQ(g2->GetDrawScale(), 3.0f);
  EXPECT_EQ(big.layouts, 2) << "a resize lays the editor out again";
  painted.clear();
  ASSERT_TRUE(g2->PaintDirty(painted));
  // The control's far edge is at 30 * 3 = 90, so 89 is its last pixel, moved down by the 80 pixels
  // above the design.
  EXPECT_EQ(g2->GetPixel(89, 80 + 89), Argb(Red));
}

// A window of another aspect than the design's (a host's area wider than the editor, a window
// manager's resize) shows the design whole and centred, and the surround colour beside it:
// every pixel of the window is drawn, and input lands where the design is shown.
TEST_F(GraphicsFixture, AWindowOfAnotherAspectCentresTheDesignOnTheSurround) {
  constexpr IColor Surround{255, 38, 42, 46};
  g->SetSurroundColor(Surround);
  g->AttachControl(new ColorControl({0, 0, 100, 80}, Blue, &log, "back"));
  // Without fit, a resize keeps the scale it finds and only centres the design; with fit, the
  // scale follows the window.
  struct Row {
    const char* what;
    int width, height;
    bool fit;
    float scale;
    PixelRect design;
  };
  // The first two rows rely on the opening scale of 1. An odd remainder rounds down: (131 - 100) /
  // 2 gives 15 and (95 - 80) / 2 gives 7. The third row takes the smaller of 200 / 100 and 300 /
  // 80, so the design is 160 high and starts at (300 - 160) / 2 = 70. The last row brings the
  // scale back to 1 for the check after the loop.
  const Row rows[] = {
      {"wider, at the same scale", 160, 80, false, 1.0f, {30, 0, 100, 80}},
      {"wider and taller, at the same scale", 131, 95, false, 1.0f, {15, 7, 100, 80}},
      {"taller, scaled to fit", 200, 300, true, 2.0f, {0, 70, 200, 160}},
      {"the design's own size", 100, 80, true, 1.0f, {0, 0, 100, 80}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    g->OnWindowResize(row.width, row.height, row.fit);
    EXPECT_FLOAT_EQ(g->GetDrawScale(), row.scale);
    EXPECT_EQ(g->DesignPixels(), row.design);
    painted.clear();
    ASSERT_TRUE(g->PaintDirty(painted));
    // The design's region and the surround's strips are what the window has to show anew.
    long area = 0;
    // For the first row this is 100 * 80 for the design plus two strips of 30 * 80, which makes
    // 12800, or 160 * 80. Rectangles painted twice would push the sum over.
    for (const PixelRect& r : painted)
      area += long(r.w) * r.h;
    EXPECT_EQ(area, long(row.width) * row.height);
    const PixelRect& d = row.design;
    for (int y = 0; y < row.height; ++y) {
      for (int x = 0; x < row.width; ++x) {
        const bool inside = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
        ASSERT_EQ(g->GetPixel(x, y), Argb(inside ? Blue : Surround)) << x << "," << y;
      }
    }
    painted.clear();
    EXPECT_FALSE(g->PaintDirty(painted)) << "nothing left to paint";
    log.clear();
    g->OnMouseDown(float(d.x + d.w / 2), float(d.y + d.h / 2), {});
    // The release ends the press, so the next row's press starts afresh.
    g->OnMouseUp(float(d.x + d.w / 2), float(d.y + d.h / 2), {});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "back down 50,40") << "the design's centre";
  }
  // A new surround colour is painted and shown at once.
  g->OnWindowResize(160, 80, false);
  painted.clear();
  // Uses up the repaint the resize asked for, so the next paint can hold only what the new
  // surround colour causes.
  g->PaintDirty(painted);
  g->SetSurroundColor(Green);
  painted.clear();
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(painted, (std::vector<PixelRect>{{0, 0, 30, 80}, {130, 0, 30, 80}}));
  EXPECT_EQ(g->GetPixel(5, 40), Argb(Green));
  EXPECT_EQ(g->GetPixel(50, 40), Argb(Blue));
}

TEST_F(GraphicsFixture, MouseGoesToTheTopmostControlAndTheReleaseToThePressedOne) {
  g->AttachControl(new ColorControl({0, 0, 100, 80}, Blue, &log, "back"));
  g->AttachControl(new ColorControl({10, 10, 30, 30}, Red, &log, "a"));
  auto* ignored = g->AttachControl(new ColorControl({12, 12, 20, 20}, Red, &log, "ignored"));
  // It lies above "a" at 15,15, yet the press has to pass through it to "a".
  ignored->SetIgnoreMouse(true);
  g->OnMouseDown(15, 15, {});
  g->OnMouseMove(50, 50, {});
  g->OnMouseUp(50, 50, {});
  g->OnMouseMove(20, 20, {});
  g->OnMouseMove(21, 20, {});
  g->OnMouseOut();
  // While the button is down "a" gets the drag and the release, even at 50,50 outside it. The
  // release then gives the hover to the control under the pointer, "back". Moving within "a" logs
  // no further out, and an out carries 0,0 instead of a position.
  EXPECT_EQ(log, (std::vector<std::string>{"a down 15,15", "a drag 50,50", "a up 50,50", "back over 50,50",
                                           "back out 0,0", "a over 20,20", "a over 21,20", "a out 0,0"}));
}

TEST_F(GraphicsFixture, KeysGoToTheControlUnderThePointerThenToTheHandler) {
  auto* a = static_cast<ColorControl*>(g->AttachControl(new ColorControl({10, 10, 30, 30}, Red, &log, "a")));
  std::vector<std::pair<int, bool>> handled;
  g->SetKeyHandlerFunc([&](const iplug::IKeyPress& key, bool isUp) {
    handled.emplace_back(key.VK, isUp);
    // The handler's answer becomes the result of the key call, so 'A' counts as handled and 'Q'
    // does not.
    return key.VK == 'A';
  });
  EXPECT_TRUE(g->OnKeyDown(15, 15, iplug::IKeyPress("a", 'A')));
  EXPECT_TRUE(g->OnKeyUp(15, 15, iplug::IKeyPress("a", 'A')));
  EXPECT_FALSE(g->OnKeyDown(50, 50, iplug::IKeyPress("q", 'Q')));
  a->takesKeys = true;
  EXPECT_TRUE(g->OnKeyDown(15, 15, iplug::IKeyPress("b", 'B')));
  // 'B' is missing because "a" took it. The first 'A' was offered to "a" too, which logged it as
  // 65 but declined, so it went on to the handler. The key release reaches the handler without an
  // entry from "a".
  EXPECT_EQ(handled, (std::vector<std::pair<int, bool>>{{'A', false}, {'A', true}, {'Q', false}}));
  EXPECT_EQ(log, (std::vector<std::string>{"a key 65,0", "a key 66,0"}));
}

TEST_F(GraphicsFixture, CursorIsKeptAndPassedToTheWindow) {
  struct Backend : IWindowBackend {
    ECursor last = ECursor::ARROW;
    void SetCursor(ECursor c) override { last = c; }
    void RequestSize(int, int) override {}
  } backend;
  g->SetWindowBackend(&backend);
  g->SetMouseCursor(ECursor::HAND);
  EXPECT_EQ(g->GetMouseCursor(), ECursor::HAND);
  EXPECT_EQ(backend.last, ECursor::HAND);
  // The backend is a local that dies before the fixture's graphics, so it has to be detached
  // first.
  g->SetWindowBackend(nullptr);
}

namespace {

// Draws one primitive so its pixels can be checked.
class ShapeControl : public IControl {
public:
  // The control covers the whole 100 x 80 design, so the function can draw anywhere in it.
  explicit ShapeControl(std::function<void(IGraphics&)> f) : IControl({0, 0, 100, 80}), draw(std::move(f)) {}
  void Draw(IGraphics& g) override { draw(g); }
  std::function<void(IGraphics&)> draw;
};

// In an ARGB pixel, shift 16 gives red, 8 green and 0 blue.
uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xff; }

} // namespace

TEST_F(GraphicsFixture, PrimitivesFillWhereTheyShould) {
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const IBitmap bitmap = IBitmap::FromRGBA(rgba, 2, 2);
  ASSERT_TRUE(bitmap.IsValid());
  // The function holds the bitmap by reference, so it may be painted only while this test's locals
  // exist.
  g->AttachControl(new ShapeControl([&](IGraphics& gr) {
    gr.FillRoundRect(Red, {0, 0, 40, 40}, 10);
    gr.FillEllipse(Green, {50, 0, 90, 40});
    gr.FillEllipse(IPattern::CreateLinearGradient(0, 40, 0, 80, {{Red, 0.0f}, {Blue, 1.0f}}),
                   {0, 40, 40, 80});
    // The 2 x 2 bitmap fills 20 x 20 pixels, ten to a texel. The points checked below lie near
    // opposite corners, well away from the middle where texels could blend.
    gr.DrawFittedBitmap(bitmap, {60, 50, 80, 70});
    // The half-pixel edges centre the 1-pixel line on whole pixels: the left side spans 90 to 91,
    // so pixel 90 is pure white.
    gr.DrawRect(COLOR_WHITE, {90.5f, 60.5f, 99.5f, 79.5f}, 1.0f);
  }));
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(g->GetPixel(20, 20), Argb(Red));
  EXPECT_EQ(g->GetPixel(0, 0), 0xff000000u) << "rounded corner stays clear";
  EXPECT_EQ(g->GetPixel(70, 20), Argb(Green));
  EXPECT_EQ(g->GetPixel(51, 1), 0xff000000u) << "outside the ellipse";
  // Two points near the ends of the 40 to 80 gradient are compared with each other, so no exact
  // blend has to be known.
  const uint32_t top = g->GetPixel(20, 42), bottom = g->GetPixel(20, 78);
  EXPECT_GT(Channel(top, 16), Channel(bottom, 16)) << "gradient runs from red at the top";
  EXPECT_LT(Channel(top, 0), Channel(bottom, 0)) << "to blue at the bottom";
  EXPECT_EQ(g->GetPixel(62, 52), 0xffff0000u) << "bitmap texel (0, 0) is red";
  EXPECT_EQ(g->GetPixel(78, 68), 0xffffffffu) << "bitmap texel (1, 1) is white";
  EXPECT_EQ(g->GetPixel(90, 70), 0xffffffffu) << "rectangle outline";
  EXPECT_EQ(g->GetPixel(95, 70), 0xff000000u) << "inside the outline";
}
