/*
 * Draws hand-made display snapshots through the control and compares the resulting RGBA texels,
 * surface pixels, touch codes and cursor with fixed values. The fixture opens a real plug-in
 * editor, strips its controls and attaches one control of its own; a test then builds a snapshot,
 * draws it and reads the image back. The plug-in's engine runs meanwhile and publishes frames on
 * another thread, so the test of the dirty state has to rule out interference by time and frame
 * counter. Two tests need no fixture, because they call the colour and touch functions directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "framework/igraphics/nanovg.h"
#include "plugin/editor_layout.h"
#include "plugin/oled_control.h"
#include "plugin/zib_plugin.h"
#include "tests/support/temp_home.h"

using iplug::igraphics::ECursor;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;
using iplug::igraphics::PixelRect;
using zib::DisplaySnapshot;
using zib::OledControl;

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets the test framework print the three channels when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << ',' << c.g << ',' << c.b; }

// A dark display pixel is this near-black and not pure black, which is how the tests tell a drawn
// dark display from an untouched surface.
constexpr Rgb Unlit{4, 6, 9};

class OledControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    plug.reset(static_cast<Zib*>(CreatePlugin(nullptr)));
    g = plug->OpenEditor();
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a null
    // editor.
    ASSERT_NE(g, nullptr);
    // The editor has laid out its own controls by now. Without them, mouse events and drawing
    // concern just the control attached next.
    g->RemoveAllControls();
    oled = static_cast<OledControl*>(
        g->AttachControl(new OledControl(zib::DisplayRect, plug->GetEngine(), &plug->GetTap())));
  }

  Rgb Texel(int x, int y) const {
    // The image is stored row by row, OledImageSize texels to a row and four bytes to a texel.
    const uint8_t* t = oled->GetImage() + (static_cast<size_t>(y) * zib::OledImageSize + x) * 4;
    // A fatal assertion needs a function that returns void, so this one only records the failure
    // and goes on.
    EXPECT_EQ(t[3], 255) << "alpha at " << x << ',' << y;
    return {t[0], t[1], t[2]};
  }

  // A negative byteIndex leaves the pixels as the snapshot's constructor set them, which the tests
  // take as all dark. Otherwise one pixel is lit; bit must be 0 to 7, since a higher one is lost
  // in the cast to a byte.
  static DisplaySnapshot Frame(uint8_t brightness, int byteIndex = -1, int bit = 0) {
    DisplaySnapshot s;
    s.brightnessByte = brightness;
    if (byteIndex >= 0)
      s.pixels[byteIndex] = static_cast<uint8_t>(1u << bit);
    return s;
  }

  // Members are destroyed in reverse order, so the temporary home outlives the plug-in that uses
  // it.
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug;
  // Both pointers are borrowed: the fixture deletes neither, and they are of use only while the
  // plug-in lives.
  IGraphics* g = nullptr;
  OledControl* oled = nullptr;
};

} // namespace

TEST(OledColorsTest, BrightnessTable) {
  struct Case {
    uint8_t byte;
    Rgb lit, edge;
  };
  // The rows sit on both sides of each step: 255 has colours of its own, 254 down to 127 share the
  // middle pair, and 126 down to 0 share the darkest.
  const Case cases[] = {
      {255, {65, 146, 195}, {35, 80, 107}}, {254, {48, 108, 144}, {26, 59, 79}},
      {200, {48, 108, 144}, {26, 59, 79}},  {127, {48, 108, 144}, {26, 59, 79}},
      {126, {32, 73, 97}, {17, 40, 53}},    {63, {32, 73, 97}, {17, 40, 53}},
      {0, {32, 73, 97}, {17, 40, 53}},
  };
  for (const Case& c : cases) {
    const zib::OledColors colors = zib::OledColorsFor(c.byte);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The cast to int prints the brightness as a number, not as a character.
    EXPECT_EQ((Rgb{colors.lit[0], colors.lit[1], colors.lit[2]}), c.lit) << int(c.byte);
    EXPECT_EQ((Rgb{colors.edge[0], colors.edge[1], colors.edge[2]}), c.edge) << int(c.byte);
  }
}

TEST(OledTouchTest, ClicksMapToDisplayPixels) {
  const IRECT b = zib::DisplayRect;
  struct Case {
    float x, y;
    int touch;
  };
  // A touch code is column + 256 * row, so column 64 in row 63 gives 16192, and the last pixel
  // gives 127 + 256 * 127 = 32639. The left and top edges belong to the display, while the right
  // and bottom edges would be column or row 128 and give -1.
  const Case cases[] = {
      {b.L, b.T, 0},     {148.0f, 189.31f, 64 + 256 * 63}, {255.6f, 296.9f, 127 + 256 * 127},
      {b.R, b.MH(), -1}, // px 128
      {b.MW(), b.B, -1}, {b.L - 5.0f, b.MH(), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zib::OledTouchAt(b, c.x, c.y), c.touch) << c.x << ',' << c.y;
}

TEST_F(OledControlTest, EveryLitPixelIsNineLitAndSevenEdgeTexels) {
  struct Case {
    uint8_t byte;
    Rgb lit, edge;
  };
  const Case cases[] = {{255, {65, 146, 195}, {35, 80, 107}},
                        {127, {48, 108, 144}, {26, 59, 79}},
                        {200, {48, 108, 144}, {26, 59, 79}},
                        {63, {32, 73, 97}, {17, 40, 53}}};
  // The lit pixel stays the same from case to case and only the brightness changes, so a control
  // that redrew on pixel changes alone would fail here.
  for (const Case& c : cases) {
    // Pixel (0, 0) lit: bit 0 of byte 0.
    oled->DrawSnapshot(*g, Frame(c.byte, 0, 0));
    // Eight by eight texels cover the lit pixel and its three neighbours, which must stay dark.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // A display pixel is 4 by 4 texels: (2, 2) is lit, (3, 1) lies in the edge column, and (4,
        // 0) already belongs to the next pixel.
        const Rgb expected = x > 3 || y > 3 ? Unlit : (x == 3 || y == 3) ? c.edge : c.lit;
        ASSERT_EQ(Texel(x, y), expected) << "texel " << x << ',' << y << " brightness " << int(c.byte);
      }
  }
}

TEST_F(OledControlTest, TheBandLayoutPutsBit7OfByte130AtPixel2Row15) {
  // A byte holds eight rows of one column. 130 = 128 * 1 + 2 is band 1, column 2, and bit 7 is row
  // 8 + 7 = 15, so the texels are x 8 to 11 and y 60 to 63.
  oled->DrawSnapshot(*g, Frame(255, 130, 7));
  int lit = 0;
  for (int y = 0; y < zib::OledImageSize; ++y)
    for (int x = 0; x < zib::OledImageSize; ++x) {
      const Rgb t = Texel(x, y);
      const bool inside = x >= 8 && x <= 11 && y >= 60 && y <= 63;
      if (!inside)
        ASSERT_EQ(t, Unlit) << x << ',' << y;
      else
        lit += t == Rgb{65, 146, 195};
    }
  EXPECT_EQ(lit, 9);
  EXPECT_EQ(Texel(11, 60), (Rgb{35, 80, 107}));
  EXPECT_EQ(Texel(8, 63), (Rgb{35, 80, 107}));
}

TEST_F(OledControlTest, TheWindowShowsTheDisplayAreaInTheUnlitColour) {
  // A dark frame, drawn through the image layer onto the editor's surface.
  oled->DrawSnapshot(*g, Frame(255));
  const IRECT& r = zib::DisplayRect;
  // The surface value is alpha, red, green, blue: 04, 06, 09 are the channels of Unlit.
  EXPECT_EQ(g->GetPixel(static_cast<int>(r.MW()), static_cast<int>(r.B) - 3), 0xff040609u);
  EXPECT_EQ(g->GetPixel(static_cast<int>(r.L) + 3, static_cast<int>(r.T) + 3), 0xff040609u);
  EXPECT_EQ(g->GetPixel(static_cast<int>(r.L) - 3, static_cast<int>(r.T) - 3), 0xff000000u)
      << "outside the display nothing was drawn";
}

TEST_F(OledControlTest, AnImageIsCreatedPerContextAndUpdatedInPlace) {
  oled->DrawSnapshot(*g, Frame(255));
  const int first = oled->GetImageHandle();
  EXPECT_GT(first, 0);
  // The pixels differ from the first draw, so an unchanged handle and a count of one show that new
  // content reuses the image.
  oled->DrawSnapshot(*g, Frame(255, 0, 0));
  EXPECT_EQ(oled->GetImageHandle(), first);
  EXPECT_EQ(iplug::igraphics::ImageLayerImageCount(g->GetDrawContext()), 1);

  // A second graphics object brings its own drawing context, in which the first handle means
  // nothing.
  iplug::igraphics::IGraphics other(*plug, 296, 711);
  oled->DrawSnapshot(other, Frame(255));
  EXPECT_EQ(iplug::igraphics::ImageLayerImageCount(other.GetDrawContext()), 1)
      << "a new context, a new image";
  oled->DrawSnapshot(other, Frame(255));
  EXPECT_EQ(iplug::igraphics::ImageLayerImageCount(other.GetDrawContext()), 1);
  EXPECT_EQ(iplug::igraphics::ImageLayerImageCount(g->GetDrawContext()), 1)
      << "the old image stays with its context";
}

TEST_F(OledControlTest, DirtyWhenTheEngineMovedOnOrTheOverlayIsDue) {
  zib::Engine& engine = *plug->GetEngine();
  // A frame the engine has not published yet: dirty at once.
  DisplaySnapshot behind = Frame(255);
  // Any number other than the engine's counter will do. One less stays different even if the
  // engine publishes during the check.
  behind.frameNumber = engine.FrameCounter() - 1;
  oled->DrawSnapshot(*g, behind);
  // Clears the base's flag, so that a dirty answer can only come from the frame number or the
  // overlay.
  oled->SetClean();
  EXPECT_TRUE(oled->IsDirty());

  // The game publishes frames on its own thread: judge only tries during which it did not.
  bool judged = false;
  for (int attempt = 0; attempt < 100 && !judged; ++attempt) {
    const int32_t counter = engine.FrameCounter();
    const int64_t start = zib::SteadyNanoseconds();
    DisplaySnapshot current = Frame(255);
    current.frameNumber = counter;
    oled->DrawSnapshot(*g, current);
    oled->SetClean();
    const bool dirtyWithoutOverlay = oled->IsDirty();
    current.overlayRow = 19;
    oled->DrawSnapshot(*g, current);
    oled->SetClean();
    const bool dirtyWithOverlay = oled->IsDirty();
    // The results count only if the counter stood still and the try took under 30 ms, which keeps
    // it short of the 33 ms after which the overlay is due.
    if (engine.FrameCounter() != counter || zib::SteadyNanoseconds() - start >= 30'000'000)
      continue;
    judged = true;
    EXPECT_FALSE(dirtyWithoutOverlay);
    EXPECT_FALSE(dirtyWithOverlay) << "an overlay drawn just now waits 33 ms";
  }
  // Without this, a run in which no try was usable would pass with nothing checked.
  ASSERT_TRUE(judged) << "the engine published a frame during every try";

  // With the overlay shown the control is dirty 33 ms after its draw, whatever the engine does.
  DisplaySnapshot overlay = Frame(255);
  overlay.frameNumber = engine.FrameCounter();
  overlay.overlayRow = 19;
  oled->DrawSnapshot(*g, overlay);
  oled->SetClean();
  // Taken after the draw, so at least 34 ms have passed since the overlay was drawn when the loop
  // ends.
  const int64_t drawn = zib::SteadyNanoseconds();
  while (zib::SteadyNanoseconds() - drawn < 34'000'000)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(oled->IsDirty());

  // The base's own flag counts too.
  oled->SetDirty();
  EXPECT_TRUE(oled->IsDirty());
}

TEST_F(OledControlTest, TheOverlayDrawsIntoTheUnpackedPixels) {
  DisplaySnapshot s = Frame(255);
  s.overlayRow = 19;
  oled->DrawSnapshot(*g, s);
  // Row r+8 of the meter is a dotted base line: even columns from 48 lit, odd ones dark
  // (no tap is fresh, so nothing is filled).
  EXPECT_EQ(Texel(48 * 4, 27 * 4), (Rgb{65, 146, 195}));
  EXPECT_EQ(Texel(49 * 4, 27 * 4), Unlit);
  // The next frame without the overlay shows nothing of it.
  oled->DrawSnapshot(*g, Frame(255));
  EXPECT_EQ(Texel(48 * 4, 27 * 4), Unlit);
}

TEST_F(OledControlTest, ClicksCountOnlyWhileTheShownScreenTakesThem) {
  zib::Engine& engine = *plug->GetEngine();
  int x = -1, y = -1;
  // Empties the engine of stored touches, so that one found later could only come from the click
  // below.
  while (engine.TakeTouch(x, y)) {
  }
  DisplaySnapshot s = Frame(255);
  s.touchEnabled = false;
  oled->DrawSnapshot(*g, s);
  // The point lies on display pixel (64, 63), so only the snapshot's touchEnabled can keep the
  // click out.
  g->OnMouseDown(148.0f, 189.31f, {});
  g->OnMouseUp(148.0f, 189.31f, {});
  EXPECT_FALSE(engine.TakeTouch(x, y)) << "no click stored while the screen takes none";
}

TEST_F(OledControlTest, TheCursorShowsWhetherTheDisplayTakesClicks) {
  DisplaySnapshot s = Frame(255);
  s.touchEnabled = true;
  oled->DrawSnapshot(*g, s);
  g->OnMouseMove(100.0f, 100.0f, {});
  EXPECT_EQ(g->GetMouseCursor(), ECursor::HAND);
  g->OnMouseMove(10.0f, 10.0f, {});
  EXPECT_EQ(g->GetMouseCursor(), ECursor::ARROW);
  s.touchEnabled = false;
  oled->DrawSnapshot(*g, s);
  // The pointer comes back from outside to the spot that gave the hand before, so the changed
  // snapshot alone explains the arrow.
  g->OnMouseMove(100.0f, 100.0f, {});
  EXPECT_EQ(g->GetMouseCursor(), ECursor::ARROW);
}
