#include "framework/app/window_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/igraphics/x11_error_trap.h"

namespace iplug::igraphics {
namespace {

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The client area as an XImage, or null. The window may be unmapped or partly off the
// screen, which XGetImage answers with BadMatch: caught here instead of ending the program.
std::unique_ptr<XImage, ImageDeleter> ReadClientArea(Display* display, Window window, int& width,
                                                     int& height) {
  X11ErrorTrap trap(display);
  XWindowAttributes attrs{};
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attrs) && !trap.ErrorCode()) {
    width = attrs.width;
    height = attrs.height;
    if (width > 0 && height > 0)
      image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                        AllPlanes, ZPixmap);
  }
  if (trap.Failed() && image) {
    XDestroyImage(image);
    image = nullptr;
  }
  return std::unique_ptr<XImage, ImageDeleter>(image);
}

int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The image's pixels as RGBA rows of width * 4 bytes.
std::vector<uint8_t> ToRgba(XImage& image, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  const bool bgrx = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                    image.red_mask == 0xff0000 && image.green_mask == 0xff00 && image.blue_mask == 0xff;
  if (bgrx) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row =
          reinterpret_cast<const uint8_t*>(image.data) + static_cast<size_t>(y) * image.bytes_per_line;
      std::copy(row, row + static_cast<size_t>(width) * 4,
                rgba.begin() + static_cast<ptrdiff_t>(y) * width * 4);
    }
    BgrxToRgba(rgba.data(), static_cast<size_t>(width) * height);
    return rgba;
  }
  // Any other visual: pixel by pixel through the masks (8 bits per colour assumed, as the
  // window host requires a 24-bit true-colour visual).
  const int rs = MaskShift(image.red_mask), gs = MaskShift(image.green_mask), bs = MaskShift(image.blue_mask);
  uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, out += 4) {
      const unsigned long p = XGetPixel(&image, x, y);
      out[0] = static_cast<uint8_t>((p & image.red_mask) >> rs);
      out[1] = static_cast<uint8_t>((p & image.green_mask) >> gs);
      out[2] = static_cast<uint8_t>((p & image.blue_mask) >> bs);
      out[3] = 255;
    }
  }
  return rgba;
}

} // namespace

bool CaptureWindowToPng(Display* display, unsigned long window, const std::string& path) {
  if (!display || !window || path.empty())
    return false;
  int width = 0, height = 0;
  const std::unique_ptr<XImage, ImageDeleter> image = ReadClientArea(display, window, width, height);
  if (!image)
    return false;
  return WriteRgbaPng(ToRgba(*image, width, height), width, height, path);
}

} // namespace iplug::igraphics
