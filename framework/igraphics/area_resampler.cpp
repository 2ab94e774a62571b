#include "framework/igraphics/area_resampler.h"

#include <algorithm>
#include <cmath>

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

void AreaResampler::Horizontal(const unsigned char* data, int stride, int row) {
  const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
  uint16_t* out = across.data() + static_cast<size_t>(row) * cols.Size() * 4;
  for (int i = 0; i < cols.Size(); ++i) {
    const uint32_t* texel = in + cols.first[i];
    const uint16_t* w = cols.weights.data() + cols.offset[i];
    uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (int k = 0; k < cols.count[i]; ++k) {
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
  }
}

void AreaResampler::Vertical(int pixelRow) {
  unsigned char* data = cairo_image_surface_get_data(scaled);
  const int stride = cairo_image_surface_get_stride(scaled);
  uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(pixelRow) * stride);
  const size_t rowValues = static_cast<size_t>(cols.Size()) * 4;
  const uint16_t* w = rows.weights.data() + rows.offset[pixelRow];
  const uint16_t* first = across.data() + static_cast<size_t>(rows.first[pixelRow]) * rowValues;
  constexpr uint32_t Half = WeightOne * WeightOne / 2;
  for (int i = 0; i < cols.Size(); ++i) {
    uint32_t c[4] = {Half, Half, Half, Half};
    for (int k = 0; k < rows.count[pixelRow]; ++k) {
      const uint16_t* v = first + k * rowValues + 4 * i;
      for (int ch = 0; ch < 4; ++ch)
        c[ch] += w[k] * v[ch];
    }
    // Premultiplied in, premultiplied out: a weighted mean never lets a colour exceed alpha.
    out[i] = (c[0] >> 16) | ((c[1] >> 16) << 8) | ((c[2] >> 16) << 16) | ((c[3] >> 16) << 24);
  }
}

cairo_surface_t* AreaResampler::Update(cairo_surface_t* image, const Placement& where, int changedFirst,
                                       int changedEnd) {
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  const bool fresh =
      !scaled || image != source || w != sourceWidth || h != sourceHeight || !(where == placement);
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
    changedFirst = 0;
    changedEnd = h;
  }
  changedFirst = std::max(changedFirst, 0);
  changedEnd = std::min(changedEnd, h);
  if (changedFirst >= changedEnd)
    return scaled;
  cairo_surface_flush(image);
  cairo_surface_flush(scaled);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int r = changedFirst; r < changedEnd; ++r)
    Horizontal(data, stride, r);
  for (int y = 0; y < rows.Size(); ++y) {
    if (rows.first[y] < changedEnd && rows.first[y] + rows.count[y] > changedFirst)
      Vertical(y);
  }
  cairo_surface_mark_dirty(scaled);
  return scaled;
}

} // namespace iplug::igraphics
