// Repainting an unchanged image comes from a cache of it at the window's size: the result must
// be the very pixels a direct draw gives, and a changed image must never show its old texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/igraphics/nanovg.h"
#include "tests/framework/test_controls.h"

using namespace iplug::igraphics;
using zib::test::ColorControl;
using zib::test::TestDelegate;

namespace {

// Texels of every colour and alpha, so filtering, premultiplying and blending all show.
std::vector<uint8_t> Pattern(int w, int h, int seed, bool opaque = false) {
  std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    data[i * 4] = static_cast<uint8_t>(i * 37 + seed);
    data[i * 4 + 1] = static_cast<uint8_t>(i * 11 + 3 * seed);
    data[i * 4 + 2] = static_cast<uint8_t>(i * 5);
    data[i * 4 + 3] = static_cast<uint8_t>(opaque || i % 3 == 0 ? 255 : i * 29 + seed);
  }
  return data;
}

class FittedBitmapControl : public IControl {
public:
  FittedBitmapControl(const IRECT& r, IBitmap b) : IControl(r), bitmap(std::move(b)) {}
  void Draw(IGraphics& g) override { g.DrawFittedBitmap(bitmap, GetRECT()); }
  IBitmap bitmap;
};

class LayerImageControl : public IControl {
public:
  LayerImageControl(const IRECT& r, int& handle, bool antiAlias)
      : IControl(r), image(handle), aa(antiAlias) {}
  void Draw(IGraphics& g) override {
    NVGcontext* vg = g.GetDrawContext();
    const IRECT& r = GetRECT();
    nvgShapeAntiAlias(vg, aa);
    nvgBeginPath(vg);
    nvgRect(vg, r.L, r.T, r.W(), r.H());
    nvgFillPaint(vg, nvgImagePattern(vg, r.L, r.T, r.W(), r.H(), 0.0f, image, 1.0f));
    nvgFill(vg);
    nvgShapeAntiAlias(vg, 1);
  }
  int& image;
  bool aa;
};

std::vector<uint32_t> Pixels(const IGraphics& g) {
  std::vector<uint32_t> out;
  for (int y = 0; y < g.WindowHeight(); ++y)
    for (int x = 0; x < g.WindowWidth(); ++x)
      out.push_back(g.GetPixel(x, y));
  return out;
}

// Paints with everything dirty; the controls over `background` are what is compared.
std::vector<uint32_t> Repaint(IGraphics& g) {
  g.SetAllControlsDirty();
  std::vector<PixelRect> painted;
  EXPECT_TRUE(g.PaintDirty(painted));
  return Pixels(g);
}

} // namespace

TEST(ScaledImageCache, RepeatedDrawsGiveTheDirectDrawsPixels) {
  struct Case {
    const char* name;
    float scale;
    bool layerImage;
    bool antiAlias;
    int texelsWide, texelsHigh;
    bool opaque = false;
  };
  const Case cases[] = {
      {"fitted bitmap, scale 1", 1.0f, false, true, 23, 17},
      {"fitted bitmap, fractional scale", 1.37f, false, true, 23, 17},
      {"fitted bitmap shrunk", 0.83f, false, true, 301, 257},
      {"layer image without antialiasing", 1.71f, true, false, 23, 17},
      {"layer image shrunk without antialiasing", 0.61f, true, false, 512, 512},
      {"layer image with antialiasing", 2.0f, true, true, 23, 17},
      {"opaque layer image without antialiasing", 1.33f, true, false, 512, 512, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDelegate delegate(90, 70, c.scale);
    IGraphics* g = delegate.OpenEditor();
    const int tw = c.texelsWide, th = c.texelsHigh;
    const std::vector<uint8_t> texels = Pattern(tw, th, 1, c.opaque);
    int image = 0;
    // A coloured background under the image, so partly covered and translucent pixels blend.
    g->AttachControl(new ColorControl({0, 0, 90, 70}, IColor{255, 200, 40, 90}));
    const IRECT where{7.3f, 5.6f, 71.45f, 61.2f};
    if (c.layerImage) {
      image = nvgCreateImageRGBA(g->GetDrawContext(), tw, th, 0, texels.data());
      ASSERT_GT(image, 0);
      g->AttachControl(new LayerImageControl(where, image, c.antiAlias));
    } else {
      g->AttachControl(new FittedBitmapControl(where, IBitmap::FromRGBA(texels.data(), tw, th)));
    }
    const std::vector<uint32_t> direct = Repaint(*g);
    EXPECT_EQ(Repaint(*g), direct) << "second draw, which renders the cache";
    EXPECT_EQ(Repaint(*g), direct) << "third draw, a copy of the cache";

    // Scaling again: the cached image of the old size must not be shown.
    g->Resize(c.scale * 1.5f);
    const std::vector<uint32_t> resized = Repaint(*g);
    EXPECT_EQ(Repaint(*g), resized);
    EXPECT_EQ(Repaint(*g), resized);
    g->Resize(c.scale);
    EXPECT_EQ(Repaint(*g), direct) << "back at the first size";
  }
}

TEST(ScaledImageCache, AnUpdatedLayerImageShowsItsNewTexels) {
  TestDelegate delegate(60, 60, 1.5f);
  IGraphics* g = delegate.OpenEditor();
  NVGcontext* vg = g->GetDrawContext();
  const std::vector<uint8_t> first = Pattern(8, 8, 1), second = Pattern(8, 8, 90);
  int image = nvgCreateImageRGBA(vg, 8, 8, 0, first.data());
  g->AttachControl(new LayerImageControl({4.5f, 4.5f, 55.5f, 55.5f}, image, false));
  const std::vector<uint32_t> showingFirst = Repaint(*g);
  Repaint(*g);
  ASSERT_EQ(Repaint(*g), showingFirst) << "now drawn from the cache";

  nvgUpdateImage(vg, image, second.data());
  const std::vector<uint32_t> showingSecond = Repaint(*g);
  EXPECT_NE(showingSecond, showingFirst);
  EXPECT_EQ(Repaint(*g), showingSecond);
  EXPECT_EQ(Repaint(*g), showingSecond);

  // Same texels as at first, but new: drawn afresh, and equal to the first look again.
  nvgUpdateImage(vg, image, first.data());
  EXPECT_EQ(Repaint(*g), showingFirst);
  EXPECT_EQ(Repaint(*g), showingFirst);

  // One row changed: the image shows exactly what a new image of those texels shows.
  std::vector<uint8_t> mixed = first;
  std::copy(second.begin() + 3 * 8 * 4, second.begin() + 4 * 8 * 4, mixed.begin() + 3 * 8 * 4);
  nvgUpdateImage(vg, image, mixed.data());
  const std::vector<uint32_t> updatedRow = Repaint(*g);
  EXPECT_NE(updatedRow, showingFirst);
  const int updated = image;
  image = nvgCreateImageRGBA(vg, 8, 8, 0, mixed.data());
  EXPECT_EQ(Repaint(*g), updatedRow);
  nvgDeleteImage(vg, image);
  image = updated;

  // A freed image's slot given to a new one with other texels.
  nvgDeleteImage(vg, image);
  image = nvgCreateImageRGBA(vg, 8, 8, 0, second.data());
  EXPECT_EQ(Repaint(*g), showingSecond);
}
