#pragma once
// iplug::igraphics::IBitmap: an image the graphics context can draw, shared by value.
#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics {

class IBitmap {
public:
  IBitmap() = default;

  // Copies straight-alpha RGBA rows (stride bytes apart, 0 = width * 4). `scale` is the
  // pixel density the image was made for (2 for an "@2x" image); W() and H() stay in pixels.
  // Returns an empty bitmap when the size is not positive or memory runs out.
  static IBitmap FromRGBA(const uint8_t* rgba, int width, int height, int stride = 0, float scale = 1.0f,
                          int nFrames = 1, bool framesAreHorizontal = false);

  bool IsValid() const { return surface != nullptr; }
  int W() const { return width; }
  int H() const { return height; }
  float GetScale() const { return scale; }
  int N() const { return nFrames; }
  bool GetFramesAreHorizontal() const { return framesAreHorizontal; }
  cairo_surface_t* GetSurface() const { return surface.get(); }
  // Keeps the pixels alive (and their address unique) for as long as it is held.
  std::shared_ptr<const void> GetSurfaceOwner() const { return surface; }

private:
  std::shared_ptr<cairo_surface_t> surface;
  int width = 0;
  int height = 0;
  float scale = 1.0f;
  int nFrames = 1;
  bool framesAreHorizontal = false;
};

// Straight-alpha RGBA to Cairo's premultiplied native-endian ARGB32, one row of `width` texels.
void ConvertRGBAToCairoRow(const uint8_t* rgba, uint32_t* argb, int width);
// True when every alpha of the RGBA row is 255.
bool RowIsOpaque(const uint8_t* rgba, int width);

} // namespace iplug::igraphics
