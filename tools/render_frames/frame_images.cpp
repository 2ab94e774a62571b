/*
 * Unpacks captured one-bit frames into an RGB buffer and saves it as a PNG, either one frame per
 * picture or many in a labelled grid. Both entry points size an Image for the scaled content, draw
 * into it, then let it write itself out. All drawing ends in one clipped pixel setter, so shapes
 * may run past the edges.
 */
#include "frame_images.h"

#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "game/frame.h"

namespace zib {

namespace {

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb LitColor = {0xe6, 0xf2, 0xff};
constexpr Rgb DarkColor = {0x12, 0x16, 0x1c};
constexpr Rgb SheetColor = {0x40, 0x40, 0x48};
constexpr Rgb LabelColor = {0xff, 0xd0, 0x60};
constexpr int Gap = 6;
constexpr int LabelHeight = 12;

class Image {
public:
  Image(int w, int h, Rgb fill) : w_(w), h_(h), data_(static_cast<size_t>(w) * h * 3) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        put(x, y, fill);
  }
  void put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
      return;
    uint8_t* p = &data_[(static_cast<size_t>(y) * w_ + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  void frame(int ox, int oy, const CapturedFrame& f, int scale) {
    for (int y = 0; y < FrameSize; ++y)
      for (int x = 0; x < FrameSize; ++x) {
        // A byte holds eight stacked pixels, lowest bit on top, and each band is FrameSize bytes
        // long: pixel (5, 10) is bit 2 of byte FrameSize + 5. The index is not checked, so pixels
        // must hold the whole frame.
        const bool lit = (f.pixels[x + (y / 8) * FrameSize] >> (y % 8)) & 1;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx)
            put(ox + x * scale + sx, oy + y * scale + sy, lit ? LitColor : DarkColor);
      }
  }
  // Labels use the game's own small font, at two image pixels per font pixel.
  void label(int ox, int oy, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char ch = static_cast<unsigned char>(text[i]);
      // A skipped character still takes up its cell, because the position comes from i.
      if (ch < 32 || ch > 126)
        continue;
      // Glyphs start at the space, so 'A' (65) begins at row 33 * height. Bit 15 of a row is its
      // leftmost column.
      const uint16_t* rows = Font6x8.rows + (ch - 32) * Font6x8.height;
      for (int r = 0; r < Font6x8.height; ++r)
        for (int c = 0; c < Font6x8.width; ++c)
          if (rows[r] & (0x8000u >> c))
            for (int s = 0; s < 4; ++s)
              put(ox + static_cast<int>(i) * Font6x8.width * 2 + c * 2 + s % 2, oy + r * 2 + s / 2,
                  LabelColor);
    }
  }
  bool write(const std::string& path) const {
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(path.c_str(), w_, h_, 3, data_.data(), w_ * 3)) {
      std::fprintf(stderr, "render_frames: cannot write %s\n", path.c_str());
      return false;
    }
    return true;
  }

private:
  int w_, h_;
  std::vector<uint8_t> data_;
};

} // namespace

bool write_frame_png(const std::string& path, const CapturedFrame& frame, int scale) {
  Image image(FrameSize * scale, FrameSize * scale, DarkColor);
  image.frame(0, 0, frame, scale);
  return image.write(path);
}

bool write_sheet_png(const std::string& path, const std::vector<CapturedFrame>& frames, int scale,
                     int columns) {
  // Rejecting both cases keeps cols at least 1 for the divisions below.
  if (frames.empty() || columns < 1)
    return false;
  const int count = static_cast<int>(frames.size());
  const int cols = count < columns ? count : columns;
  // Rounds up: 10 frames in 8 columns need 17 / 8 = 2 rows.
  const int rows = (count + cols - 1) / cols;
  const int tile = FrameSize * scale;
  const int cellW = tile + Gap;
  // Of the two gaps, 3 pixels go above the tile and 9 below it.
  const int cellH = tile + LabelHeight + 2 * Gap;
  Image image(cols * cellW + Gap, rows * cellH + Gap, SheetColor);
  for (int i = 0; i < count; ++i) {
    const int ox = Gap + (i % cols) * cellW;
    const int oy = Gap + (i / cols) * cellH;
    image.label(ox, oy, std::to_string(frames[i].number));
    image.frame(ox, oy + LabelHeight + Gap / 2, frames[i], scale);
  }
  return image.write(path);
}

} // namespace zib
