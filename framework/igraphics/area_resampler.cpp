#include "framework/igraphics/area_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZIB_AREA_SSE2 1
#else
#define ZIB_AREA_SSE2 0
#endif

namespace iplug::igraphics {

AreaResampler::~AreaResampler() { Clear(); }

void AreaResampler::Clear() {
  if (scaled)
    cairo_surface_destroy(scaled);
  scaled = nullptr;
  source = nullptr;
  sourceWidth = sourceHeight = 0;
  cols = {};
  rows = {};
  across.clear();
}

AreaResampler::Axis AreaResampler::MakeAxis(double from, double to, int texels) {
  Axis axis;
  if (!(to > from) || texels <= 0)
    return axis;
  // The pixels a hard-edged fill of [from, to) covers: those whose centres lie inside.
  const int begin = static_cast<int>(std::ceil(from - 0.5));
  const int end = static_cast<int>(std::ceil(to - 0.5));
  axis.origin = begin;
  const double perPixel = texels / (to - from);
  for (int p = begin; p < end; ++p) {
    // The pixel's square in texels, cut to the image (the edge texels stand for what is beyond).
    const double u0 = std::clamp((p - from) * perPixel, 0.0, static_cast<double>(texels));
    const double u1 = std::clamp((p + 1 - from) * perPixel, 0.0, static_cast<double>(texels));
    int k0 = std::min(static_cast<int>(std::floor(u0)), texels - 1);
    int k1 = std::max(k0 + 1, std::min(static_cast<int>(std::ceil(u1)), texels));
    axis.first.push_back(k0);
    axis.offset.push_back(static_cast<int>(axis.weights.size()));
    const double total = u1 - u0;
    // Integer weights from the rounded running sum: they add up to WeightOne exactly, so a
    // uniform area keeps its colour to the bit.
    double covered = 0.0;
    int given = 0;
    int count = 0;
    for (int k = k0; k < k1; ++k) {
      const double part = total > 0.0
                              ? std::max(0.0, std::min(u1, k + 1.0) - std::max(u0, static_cast<double>(k)))
                              : (k == k0 ? 1.0 : 0.0);
      covered += part;
      const int upTo = static_cast<int>(std::lround(covered / (total > 0.0 ? total : 1.0) * WeightOne));
      axis.weights.push_back(static_cast<uint16_t>(upTo - given));
      given = upTo;
      ++count;
    }
    axis.count.push_back(count);
  }
  return axis;
}

void AreaResampler::Horizontal(const unsigned char* data, int stride, int row, int from, int to) {
  const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
  const size_t rowValues = static_cast<size_t>(cols.Size()) * 4;
  uint16_t* out = across.data() + static_cast<size_t>(row) * rowValues;
  // The rows above are up to date when this one is weighed (rows go top down), and equal texels
  // give equal sums: a display's texel rows mostly repeat the one above.
  const int texelFrom = cols.first[from], texelTo = cols.first[to - 1] + cols.count[to - 1];
  if (row > 0 &&
      std::memcmp(in + texelFrom,
                  reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row - 1) * stride) + texelFrom,
                  static_cast<size_t>(texelTo - texelFrom) * 4) == 0) {
    std::memcpy(out + 4 * from, out + 4 * from - rowValues,
                static_cast<size_t>(to - from) * 4 * sizeof(uint16_t));
    return;
  }
  for (int i = from; i < to; ++i) {
    const uint32_t* texel = in + cols.first[i];
    const uint16_t* w = cols.weights.data() + cols.offset[i];
    const int count = cols.count[i];
#if ZIB_AREA_SSE2
    // Each channel's sum is at most 255 * WeightOne, so 16-bit lanes hold it, and they wrap as
    // the 16-bit result below would.
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    for (int k = 0; k < count; ++k) {
      const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel[k])), zero);
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(t, _mm_set1_epi16(static_cast<short>(w[k]))));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), sum);
#else
    uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (int k = 0; k < count; ++k) {
      const uint32_t t = texel[k];
      c0 += w[k] * (t & 0xff);
      c1 += w[k] * ((t >> 8) & 0xff);
      c2 += w[k] * ((t >> 16) & 0xff);
      c3 += w[k] * (t >> 24);
    }
    out[4 * i] = static_cast<uint16_t>(c0);
    out[4 * i + 1] = static_cast<uint16_t>(c1);
    out[4 * i + 2] = static_cast<uint16_t>(c2);
    out[4 * i + 3] = static_cast<uint16_t>(c3);
#endif
  }
}

void AreaResampler::Vertical(int pixelRow, int from, int to) {
  unsigned char* data = cairo_image_surface_get_data(scaled);
  const int stride = cairo_image_surface_get_stride(scaled);
  uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(pixelRow) * stride);
  const size_t rowValues = static_cast<size_t>(cols.Size()) * 4;
  const uint16_t* w = rows.weights.data() + rows.offset[pixelRow];
  const int count = rows.count[pixelRow];
  const uint16_t* first = across.data() + static_cast<size_t>(rows.first[pixelRow]) * rowValues;
  constexpr uint32_t Half = WeightOne * WeightOne / 2;
  int i = from;
#if ZIB_AREA_SSE2
  // Two pixels at a time: exact 32-bit products from the low and high halves of 16-bit ones.
  // Every sum is below 2^24 and its top byte at most 255, so the packs never saturate.
  const __m128i half = _mm_set1_epi32(static_cast<int>(Half));
  for (; i + 2 <= to; i += 2) {
    __m128i a = half, b = half;
    for (int k = 0; k < count; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k * rowValues + 4 * i));
      const __m128i weight = _mm_set1_epi16(static_cast<short>(w[k]));
      const __m128i lo = _mm_mullo_epi16(v, weight), hi = _mm_mulhi_epu16(v, weight);
      a = _mm_add_epi32(a, _mm_unpacklo_epi16(lo, hi));
      b = _mm_add_epi32(b, _mm_unpackhi_epi16(lo, hi));
    }
    const __m128i words = _mm_packs_epi32(_mm_srli_epi32(a, 16), _mm_srli_epi32(b, 16));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
#endif
  for (; i < to; ++i) {
    uint32_t c[4] = {Half, Half, Half, Half};
    for (int k = 0; k < count; ++k) {
      const uint16_t* v = first + k * rowValues + 4 * i;
      for (int ch = 0; ch < 4; ++ch)
        c[ch] += w[k] * v[ch];
    }
    // Premultiplied in, premultiplied out: a weighted mean never lets a colour exceed alpha.
    out[i] = (c[0] >> 16) | ((c[1] >> 16) << 8) | ((c[2] >> 16) << 16) | ((c[3] >> 16) << 24);
  }
}

cairo_surface_t* AreaResampler::Update(cairo_surface_t* image, const Placement& where,
                                       const Changes& changes) {
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  const bool fresh =
      !scaled || image != source || w != sourceWidth || h != sourceHeight || !(where == placement);
  Changes c = changes;
  if (fresh) {
    Clear();
    cols = MakeAxis(where.x0, where.x1, w);
    rows = MakeAxis(where.y0, where.y1, h);
    if (cols.Size() == 0 || rows.Size() == 0)
      return nullptr;
    scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols.Size(), rows.Size());
    if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
      Clear();
      return nullptr;
    }
    across.assign(static_cast<size_t>(h) * cols.Size() * 4, 0);
    source = image;
    sourceWidth = w;
    sourceHeight = h;
    placement = where;
    c = Changes{0, h, nullptr, 0, w};
  }
  c.firstRow = std::max(c.firstRow, 0);
  c.endRow = std::min(c.endRow, h);
  c.firstColumn = std::max(c.firstColumn, 0);
  c.endColumn = std::min(c.endColumn, w);
  if (c.firstRow >= c.endRow || c.firstColumn >= c.endColumn)
    return scaled;
  // The device columns whose texels reach into the changed ones (first and count only grow).
  int from = 0, to = cols.Size();
  while (from < to && cols.first[from] + cols.count[from] <= c.firstColumn)
    ++from;
  while (to > from && cols.first[to - 1] >= c.endColumn)
    --to;
  if (from >= to)
    return scaled;
  cairo_surface_flush(image);
  cairo_surface_flush(scaled);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const auto changed = [&](int r) {
    return r >= c.firstRow && r < c.endRow && (!c.rowFlags || c.rowFlags[r]);
  };
  for (int r = c.firstRow; r < c.endRow; ++r) {
    if (changed(r))
      Horizontal(data, stride, r, from, to);
  }
  for (int y = 0; y < rows.Size(); ++y) {
    const int first = rows.first[y], end = rows.first[y] + rows.count[y];
    if (first >= c.endRow || end <= c.firstRow)
      continue;
    bool reached = !c.rowFlags;
    for (int r = first; r < end && !reached; ++r)
      reached = changed(r);
    if (reached)
      Vertical(y, from, to);
  }
  cairo_surface_mark_dirty(scaled);
  return scaled;
}

} // namespace iplug::igraphics
