#include "framework/igraphics/ibitmap.h"

#include <cairo.h>

#include <bit>
#include <cstring>

namespace iplug::igraphics {

bool RowIsOpaque(const uint8_t* rgba, int width) {
  // The alpha bytes of every texel ANDed together, whole words at a time.
  uint32_t all = 0xffffffffu;
  for (int x = 0; x < width; ++x) {
    uint32_t word;
    std::memcpy(&word, rgba + x * 4, 4);
    all &= word;
  }
  uint8_t bytes[4];
  std::memcpy(bytes, &all, 4);
  return bytes[3] == 255;
}

void ConvertRGBAToCairoRow(const uint8_t* rgba, uint32_t* argb, int width) {
  if (RowIsOpaque(rgba, width) && std::endian::native == std::endian::little) {
    // Nothing to premultiply: a byte swap of red and blue the compiler turns into vector code.
    for (int x = 0; x < width; ++x) {
      uint32_t word; // R, G, B, A in memory: 0xAABBGGRR read on a little-endian CPU
      std::memcpy(&word, rgba + x * 4, 4);
      argb[x] = (word & 0xff00ff00u) | ((word >> 16) & 0xffu) | ((word & 0xffu) << 16);
    }
    return;
  }
  for (int x = 0; x < width; ++x, rgba += 4) {
    const uint32_t a = rgba[3];
    uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
    if (a != 255) {
      r = (r * a + 127) / 255;
      g = (g * a + 127) / 255;
      b = (b * a + 127) / 255;
    }
    argb[x] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

IBitmap IBitmap::FromRGBA(const uint8_t* rgba, int w, int h, int stride, float scale, int nFrames,
                          bool framesAreHorizontal) {
  IBitmap bitmap;
  if (!rgba || w <= 0 || h <= 0)
    return bitmap;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return bitmap;
  }
  if (stride <= 0)
    stride = w * 4;
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int destStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    ConvertRGBAToCairoRow(rgba + y * stride, reinterpret_cast<uint32_t*>(data + y * destStride), w);
  cairo_surface_mark_dirty(s);
  bitmap.surface = std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
  bitmap.width = w;
  bitmap.height = h;
  bitmap.scale = scale > 0.0f ? scale : 1.0f;
  bitmap.nFrames = nFrames > 0 ? nFrames : 1;
  bitmap.framesAreHorizontal = framesAreHorizontal;
  return bitmap;
}

} // namespace iplug::igraphics
