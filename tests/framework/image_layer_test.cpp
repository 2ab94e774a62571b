#include <gtest/gtest.h>

#include <vector>

#include "framework/igraphics/nanovg.h"
#include "tests/framework/test_controls.h"

using namespace iplug::igraphics;
using zib::test::TestDelegate;

namespace {

std::vector<unsigned char> Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < data.size(); i += 4) {
    data[i] = r;
    data[i + 1] = g;
    data[i + 2] = b;
    data[i + 3] = 255;
  }
  return data;
}

// Fills its rectangle with one image of the layer, the way the display does.
class ImageControl : public IControl {
public:
  ImageControl(const IRECT& r, int& handle, bool antiAlias) : IControl(r), image(handle), aa(antiAlias) {}
  void Draw(IGraphics& g) override {
    NVGcontext* vg = g.GetDrawContext();
    const IRECT& r = GetRECT();
    const NVGpaint paint = nvgImagePattern(vg, r.L, r.T, r.W(), r.H(), 0.0f, image, 1.0f);
    nvgShapeAntiAlias(vg, aa);
    nvgBeginPath(vg);
    nvgRect(vg, r.L, r.T, r.W(), r.H());
    nvgFillPaint(vg, paint);
    nvgFill(vg);
    nvgShapeAntiAlias(vg, 1);
  }
  int& image;
  bool aa;
};

} // namespace

TEST(ImageLayerTest, ImagesAreCreatedSizedUpdatedAndRefusedWhenInvalid) {
  TestDelegate delegate;
  IGraphics* g = delegate.OpenEditor();
  NVGcontext* vg = g->GetDrawContext();
  ASSERT_NE(vg, nullptr);
  const auto data = Solid(8, 4, 1, 2, 3);
  EXPECT_EQ(nvgCreateImageRGBA(vg, 0, 4, 0, data.data()), 0);
  EXPECT_EQ(nvgCreateImageRGBA(vg, 8, 4, 0, nullptr), 0);
  const int image = nvgCreateImageRGBA(vg, 8, 4, 0, data.data());
  EXPECT_GT(image, 0);
  int w = 0, h = 0;
  nvgImageSize(vg, image, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  int unknownW = 0, unknownH = 0;
  nvgImageSize(vg, image + 7, &unknownW, &unknownH);
  EXPECT_EQ(unknownW, 0) << "an unknown handle leaves the size alone";
  EXPECT_EQ(ImageLayerImageCount(vg), 1);
  nvgDeleteImage(vg, image);
  EXPECT_EQ(ImageLayerImageCount(vg), 0);
}

TEST(ImageLayerTest, AnImagePatternStretchesTheImageOverTheRectangleInDesignCoordinates) {
  TestDelegate delegate(100, 80, 2.0f);
  IGraphics* g = delegate.OpenEditor();
  NVGcontext* vg = g->GetDrawContext();
  // Left half one colour, right half another.
  std::vector<unsigned char> data = Solid(16, 16, 4, 6, 9);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) {
      unsigned char* t = &data[(y * 16 + x) * 4];
      t[0] = 65;
      t[1] = 146;
      t[2] = 195;
    }
  int image = nvgCreateImageRGBA(vg, 16, 16, 0, data.data());
  g->AttachControl(new ImageControl({10.25f, 10.25f, 50.75f, 50.75f}, image, false));
  std::vector<PixelRect> painted;
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(g->GetPixel(30, 60), 0xff040609u) << "left half";
  EXPECT_EQ(g->GetPixel(90, 60), 0xff4192c3u) << "right half";
  EXPECT_EQ(g->GetPixel(19, 19), 0xff000000u) << "outside the rectangle (scale 2)";
  // Without antialiasing the rectangle's edge pixels are either fully in or fully out.
  const uint32_t edge = g->GetPixel(21, 60);
  EXPECT_TRUE(edge == 0xff000000u || edge == 0xff040609u) << std::hex << edge;

  // Updating in place changes what the next draw shows.
  nvgUpdateImage(vg, image, Solid(16, 16, 255, 255, 255).data());
  g->GetControl(0)->SetDirty();
  ASSERT_TRUE(g->PaintDirty(painted));
  EXPECT_EQ(g->GetPixel(30, 60), 0xffffffffu);
  EXPECT_EQ(ImageLayerImageCount(vg), 1);
}

// Updates convert only the texels that changed and let a row equal to the one above take its
// conversion: after every update, with or without a hint, each fill shows what the same texels
// show as a fresh image, opaque or translucent, over hard edges (area filter) and antialiased ones.
TEST(ImageLayerTest, AnUpdatedImageShowsWhatAFreshImageOfTheSameTexelsShows) {
  constexpr int Size = 64;
  std::vector<unsigned char> data = Solid(Size, Size, 4, 6, 9);
  uint32_t seed = 7;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  // Texels [c0, c1) of rows [first, end): random, opaque or not, or those of the row above.
  const auto change = [&](int first, int end, int c0, int c1) {
    for (int y = first; y < end; ++y) {
      unsigned char* row = &data[static_cast<size_t>(y) * Size * 4];
      if (y > 0 && next() % 2 == 0) { // the row above again, as most of a display's rows
        std::copy(row - Size * 4 + c0 * 4, row - Size * 4 + c1 * 4, row + c0 * 4);
        continue;
      }
      for (int i = c0 * 4; i < c1 * 4; ++i)
        row[i] = static_cast<unsigned char>(next());
      if (next() % 2 == 0) // opaque texels
        for (int x = c0; x < c1; ++x)
          row[x * 4 + 3] = 255;
    }
  };
  for (const bool antiAlias : {false, true}) {
    TestDelegate kept(120, 100, 1.5f), fresh(120, 100, 1.5f);
    IGraphics* g = kept.OpenEditor();
    IGraphics* f = fresh.OpenEditor();
    const IRECT where{7.3f, 5.6f, 101.9f, 93.2f};
    for (IGraphics* c : {g, f})
      c->AttachControl(new zib::test::ColorControl({0, 0, 120, 100}, IColor{255, 200, 40, 90}));
    int image = nvgCreateImageRGBA(g->GetDrawContext(), Size, Size, 0, data.data());
    int freshImage = 0;
    g->AttachControl(new ImageControl(where, image, antiAlias));
    f->AttachControl(new ImageControl(where, freshImage, antiAlias));
    std::vector<PixelRect> painted;
    for (int round = 0; round < 16; ++round) {
      int first = static_cast<int>(next() % Size);
      int end = first + 1 + static_cast<int>(next() % (Size - first));
      if (round == 0) { // a translucent row and three repeats of it
        first = 10;
        end = 14;
        for (int i = 0; i < Size * 4; ++i)
          data[10 * Size * 4 + i] = static_cast<unsigned char>(next() | 1);
        data[10 * Size * 4 + 3] = 128;
        for (int y = 11; y < end; ++y)
          std::copy(&data[10 * Size * 4], &data[11 * Size * 4], &data[static_cast<size_t>(y) * Size * 4]);
      } else if (round == 1) { // then the first turns opaque: its repeats stay translucent
        first = 10;
        end = 11;
        for (int x = 0; x < Size; ++x)
          data[(10 * Size + x) * 4 + 3] = 255;
      } else if (round == 2) { // the repeats: two turn opaque, one only in its first texels
        first = 11;
        end = 14;
        for (int y = 11; y < end; ++y)
          for (int x = 0; x < (y == 11 ? 8 : Size); ++x)
            data[(y * Size + x) * 4 + 3] = 255;
      } else {
        // Every third round changes only a span of columns.
        const int c0 = round % 3 == 0 ? static_cast<int>(next() % Size) : 0;
        const int c1 = round % 3 == 0 ? c0 + 1 + static_cast<int>(next() % (Size - c0)) : Size;
        change(first, end, c0, c1);
        if (round % 2 == 0)
          ImageLayerHintChangedArea(g->GetDrawContext(), image, first, end, c0, c1);
      }
      nvgUpdateImage(g->GetDrawContext(), image, data.data());
      if (freshImage)
        nvgDeleteImage(f->GetDrawContext(), freshImage);
      freshImage = nvgCreateImageRGBA(f->GetDrawContext(), Size, Size, 0, data.data());
      g->SetAllControlsDirty();
      f->SetAllControlsDirty();
      painted.clear();
      ASSERT_TRUE(g->PaintDirty(painted));
      painted.clear();
      ASSERT_TRUE(f->PaintDirty(painted));
      int differing = 0;
      for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 180; ++x)
          differing += g->GetPixel(x, y) != f->GetPixel(x, y);
      EXPECT_EQ(differing, 0) << (antiAlias ? "antialiased" : "hard edges") << ", round " << round;
    }
  }
}
