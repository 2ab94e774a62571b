// The display's scaling filter: every device pixel is the mean of the texels under it, so
// uniform areas keep their colour to the bit, a whole-number size copies or averages exactly,
// and a fine grid keeps its average weight at any size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/igraphics/area_resampler.h"

namespace {

using iplug::igraphics::AreaResampler;

// A square ARGB32 image whose texel (x, y) is f(x, y).
template <typename F> cairo_surface_t* MakeImage(int size, F f) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = f(x, y);
  cairo_surface_mark_dirty(s);
  return s;
}

uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                           y * cairo_image_surface_get_stride(s))[x];
}

// The display's texels: a lit pixel is 3 x 3 lit texels with a darker last row and column.
uint32_t Grid(int x, int y) { return (x % 4 == 3 || y % 4 == 3) ? 0xff23506bu : 0xff4192c3u; }

TEST(AreaResampler, WeightsOfEveryPixelAddUpToOne) {
  for (double scale : {0.75, 1.0, 1.5, 2.0, 0.37}) {
    const AreaResampler::Axis axis = AreaResampler::MakeAxis(40.318447 * scale, 255.68155 * scale, 512);
    ASSERT_GT(axis.Size(), 0);
    for (int i = 0; i < axis.Size(); ++i) {
      int sum = 0;
      for (int k = 0; k < axis.count[i]; ++k)
        sum += axis.weights[axis.offset[i] + k];
      EXPECT_EQ(sum, AreaResampler::WeightOne) << "scale " << scale << " pixel " << i;
      EXPECT_GE(axis.first[i], 0);
      EXPECT_LE(axis.first[i] + axis.count[i], 512);
    }
  }
}

TEST(AreaResampler, WholeNumberSizesCopyOrAverageExactly) {
  cairo_surface_t* image = MakeImage(8, [](int x, int y) { return 0xff000000u | (x * 30u) << 8 | y * 20u; });
  AreaResampler copy;
  cairo_surface_t* same = copy.Update(image, {3, 5, 11, 13}, 0, 8);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(copy.OriginX(), 3);
  EXPECT_EQ(copy.OriginY(), 5);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Pixel(same, x, y), Pixel(image, x, y)) << x << ',' << y;
  AreaResampler half;
  cairo_surface_t* small = half.Update(image, {0, 0, 4, 4}, 0, 8);
  ASSERT_NE(small, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The mean of a 2 x 2 block: green 30 * (2x + 0.5), blue 20 * (2y + 0.5), rounded.
      const uint32_t g = static_cast<uint32_t>(std::lround(30 * (2 * x + 0.5)));
      const uint32_t b = static_cast<uint32_t>(std::lround(20 * (2 * y + 0.5)));
      EXPECT_EQ(Pixel(small, x, y), 0xff000000u | g << 8 | b) << x << ',' << y;
    }
  cairo_surface_destroy(image);
}

TEST(AreaResampler, AUniformAreaKeepsItsColourAtAnySize) {
  cairo_surface_t* image = MakeImage(512, [](int, int) { return 0xff040609u; });
  for (double scale : {0.75, 1.0, 1.5, 2.0}) {
    AreaResampler r;
    cairo_surface_t* out =
        r.Update(image, {40.318447 * scale, 81.70097 * scale, 255.68155 * scale, 296.92038 * scale}, 0, 512);
    ASSERT_NE(out, nullptr);
    const int w = cairo_image_surface_get_width(out), h = cairo_image_surface_get_height(out);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(Pixel(out, x, y), 0xff040609u) << scale << ": " << x << ',' << y;
  }
  cairo_surface_destroy(image);
}

TEST(AreaResampler, TheGridKeepsItsAverageWeightInEveryPixelRow) {
  // Point sampling shows a grid line in some rows and drops it in others; the mean of the
  // texels under each pixel keeps every row's share of line within one pixel's worth.
  cairo_surface_t* image = MakeImage(512, Grid);
  double texelMean = 0;
  for (int x = 0; x < 4; ++x)
    texelMean += (Grid(x, 0) >> 8) & 0xff;
  texelMean = (texelMean * 3 + 4 * ((Grid(0, 3) >> 8) & 0xff)) / 16; // green over one 4 x 4 cell
  for (double scale : {0.75, 1.0, 1.5}) {
    AreaResampler r;
    cairo_surface_t* out =
        r.Update(image, {40.318447 * scale, 81.70097 * scale, 255.68155 * scale, 296.92038 * scale}, 0, 512);
    ASSERT_NE(out, nullptr);
    const int w = cairo_image_surface_get_width(out), h = cairo_image_surface_get_height(out);
    const double texelsPerPixel = 512.0 / (215.363103 * scale);
    // Each row of pixels covers texelsPerPixel texel rows; a row's mean differs from the whole
    // grid's mean only by the part of a cell it cuts, at most one line's weight.
    const double allowed = (((Grid(0, 0) >> 8) & 0xff) - ((Grid(0, 3) >> 8) & 0xff)) / texelsPerPixel + 1;
    double total = 0;
    for (int y = 1; y < h - 1; ++y) {
      double row = 0;
      for (int x = 1; x < w - 1; ++x)
        row += (Pixel(out, x, y) >> 8) & 0xff;
      row /= (w - 2);
      total += row;
      EXPECT_NEAR(row, texelMean, allowed) << scale << ": row " << y;
    }
    EXPECT_NEAR(total / (h - 2), texelMean, 1.0) << scale << ": the whole keeps the grid's mean";
  }
  cairo_surface_destroy(image);
}

TEST(AreaResampler, ChangedRowsRecomputeOnlyThePixelsTheyReach) {
  cairo_surface_t* image = MakeImage(512, Grid);
  const AreaResampler::Placement where{30.24, 61.28, 191.77, 222.69};
  AreaResampler kept;
  ASSERT_NE(kept.Update(image, where, 0, 512), nullptr);
  // Rows 100 to 103 turn dark: the kept result, told so, equals a fresh one.
  unsigned char* data = cairo_image_surface_get_data(image);
  for (int y = 100; y < 104; ++y)
    for (int x = 0; x < 512; ++x)
      reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(image))[x] = 0xff040609u;
  cairo_surface_mark_dirty(image);
  cairo_surface_t* updated = kept.Update(image, where, 100, 104);
  AreaResampler fresh;
  cairo_surface_t* whole = fresh.Update(image, where, 0, 512);
  ASSERT_NE(updated, nullptr);
  ASSERT_NE(whole, nullptr);
  const int w = cairo_image_surface_get_width(whole), h = cairo_image_surface_get_height(whole);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differing += Pixel(updated, x, y) != Pixel(whole, x, y);
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(image);
}

// The filter written out: each device pixel is (WeightOne^2 / 2 + the sum over its rows of the
// row weight times the 16-bit sum over its columns of column weight times texel channel) / 2^16.
std::vector<uint32_t> LiteralMeans(cairo_surface_t* image, const AreaResampler::Placement& where) {
  cairo_surface_flush(image);
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  const AreaResampler::Axis cols = AreaResampler::MakeAxis(where.x0, where.x1, w);
  const AreaResampler::Axis rows = AreaResampler::MakeAxis(where.y0, where.y1, h);
  const auto texel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                             y * cairo_image_surface_get_stride(image))[x];
  };
  std::vector<uint32_t> out;
  for (int py = 0; py < rows.Size(); ++py)
    for (int px = 0; px < cols.Size(); ++px) {
      uint32_t pixel = 0;
      for (int ch = 0; ch < 4; ++ch) {
        uint32_t sum = AreaResampler::WeightOne * AreaResampler::WeightOne / 2;
        for (int ky = 0; ky < rows.count[py]; ++ky) {
          uint16_t across = 0;
          for (int kx = 0; kx < cols.count[px]; ++kx)
            across = static_cast<uint16_t>(
                across + cols.weights[cols.offset[px] + kx] *
                             ((texel(cols.first[px] + kx, rows.first[py] + ky) >> (8 * ch)) & 0xff));
          sum += rows.weights[rows.offset[py] + ky] * across;
        }
        pixel |= (sum >> 16) << (8 * ch);
      }
      out.push_back(pixel);
    }
  return out;
}

std::vector<uint32_t> Pixels(cairo_surface_t* s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      out.push_back(Pixel(s, x, y));
  return out;
}

TEST(AreaResampler, KeptPixelsFollowChangedRowsAsTheFilterWrittenOutGivesThem) {
  // Random texels, some rows repeating the one above (as a display's do), at sizes that shrink
  // and grow; then rounds of changed texels, told as rows, flagged rows and a span of columns.
  std::mt19937 random(13);
  const struct {
    int size;
    AreaResampler::Placement where;
  } cases[] = {
      {512, {40.318447 * 0.75, 81.70097 * 0.75, 255.68155 * 0.75, 296.92038 * 0.75}},
      {512, {40.318447, 81.70097, 255.68155, 296.92038}},
      {512, {40.318447 * 1.5, 81.70097 * 1.5, 255.68155 * 1.5, 296.92038 * 1.5}},
      {512, {40.318447 * 2, 81.70097 * 2, 255.68155 * 2, 296.92038 * 2}},
      {64, {3.3, 7.9, 200.1, 151.6}},
      {37, {0.4, 0.2, 11.7, 9.1}},
  };
  for (const auto& c : cases) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.size, c.size);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Texels [c0, c1) of row y: random, or those of the row above.
    const auto fillRow = [&](int y, int c0, int c1) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      if (y > 0 && random() % 3 != 0) {
        std::copy(row - stride / 4 + c0, row - stride / 4 + c1, row + c0);
        return;
      }
      for (int x = c0; x < c1; ++x)
        row[x] = random() % 4 == 0 ? 0xff040609u : static_cast<uint32_t>(random());
    };
    for (int y = 0; y < c.size; ++y)
      fillRow(y, 0, c.size);
    cairo_surface_mark_dirty(image);
    AreaResampler kept;
    cairo_surface_t* out = kept.Update(image, c.where, 0, c.size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Pixels(out), LiteralMeans(image, c.where)) << c.size << " at " << c.where.x0;
    for (int round = 0; round < 18; ++round) {
      // Rounds take turns: a span of whole rows; flagged rows of a span; flagged rows whose
      // texels changed in a span of columns only.
      AreaResampler::Changes changes;
      changes.firstRow = static_cast<int>(random() % c.size);
      changes.endRow =
          changes.firstRow + 1 + static_cast<int>(random() % std::min(c.size - changes.firstRow, 40));
      if (round % 3 == 2) {
        changes.firstColumn = static_cast<int>(random() % c.size);
        changes.endColumn =
            changes.firstColumn + 1 + static_cast<int>(random() % (c.size - changes.firstColumn));
      }
      std::vector<uint8_t> flags(c.size, 0);
      for (int y = changes.firstRow; y < changes.endRow; ++y) {
        flags[y] = random() % 2;
        if (flags[y] || round % 3 == 0)
          fillRow(y, std::min(changes.firstColumn, c.size), std::min(changes.endColumn, c.size));
      }
      if (round % 3 != 0)
        changes.rowFlags = flags.data();
      cairo_surface_mark_dirty(image);
      out = kept.Update(image, c.where, changes);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(Pixels(out), LiteralMeans(image, c.where))
          << c.size << " at " << c.where.x0 << ", round " << round;
    }
    cairo_surface_destroy(image);
  }
}

} // namespace
