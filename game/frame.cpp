// The frame buffers and the pixel and bitmap rules. Thread: game only.
#include "game/frame.h"

#include <cstring>

namespace zib {

uint8_t WorkFrame[FrameBytes] = {};
uint8_t PublishedFrame[FrameBytes] = {};

namespace {

// Positions wrap at 256 as on the display chip, so anything placed up to 128 pixels left of
// or above the display, or past its right or bottom edge, lands at 128..255 and is skipped.
inline bool in_frame(int x, int y, uint8_t& ux, uint8_t& uy) {
  ux = static_cast<uint8_t>(x);
  uy = static_cast<uint8_t>(y);
  return ux < FrameSize && uy < FrameSize;
}

inline void put_pixel(int x, int y, bool lit) {
  uint8_t ux, uy;
  if (!in_frame(x, y, ux, uy))
    return;
  uint8_t& byte = WorkFrame[ux + (uy / 8) * FrameSize];
  const uint8_t bit = static_cast<uint8_t>(1u << (uy % 8));
  byte = lit ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

// Every set bit of the first w in a row, left to right and row by row; a byte with no bit set
// is passed over whole (sprites are mostly empty), and the padding bits past w are ignored.
void put_bitmap(const uint8_t* bitmap, int w, int h, int x, int y, bool lit) {
  const int stride = (w + 7) / 8;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = bitmap + r * stride;
    for (int i = 0; i < stride; ++i) {
      const unsigned bits = row[i];
      if (bits == 0)
        continue;
      const int first = i * 8;
      const int count = w - first < 8 ? w - first : 8;
      for (int k = 0; k < count; ++k)
        if (bits & (0x80u >> k))
          put_pixel(x + first + k, y + r, lit);
    }
  }
}

} // namespace

void clear_frame() { std::memset(WorkFrame, 0, sizeof WorkFrame); }

void set_pixel(int x, int y) { put_pixel(x, y, true); }
void clear_pixel(int x, int y) { put_pixel(x, y, false); }

void draw_bitmap(const uint8_t* bitmap, int w, int h, int x, int y) { put_bitmap(bitmap, w, h, x, y, true); }
void clear_bitmap(const uint8_t* mask, int w, int h, int x, int y) { put_bitmap(mask, w, h, x, y, false); }

} // namespace zib
