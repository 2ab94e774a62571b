#pragma once
// A one-bit drawing surface for the arcade art generator: lit pixels on dark, as the display
// shows them. Only the generator uses it; the game gets the sheets it writes.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace arcade_art {

class Canvas {
public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), 0) {}
  int width() const { return w_; }
  int height() const { return h_; }

  void set(int x, int y, bool lit = true) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_)
      px_[static_cast<size_t>(y * w_ + x)] = lit ? 1 : 0;
  }
  bool get(int x, int y) const {
    return x >= 0 && y >= 0 && x < w_ && y < h_ && px_[static_cast<size_t>(y * w_ + x)] != 0;
  }

  void fill_rect(int x, int y, int w, int h, bool lit = true) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        set(x + i, y + j, lit);
  }
  void rect(int x, int y, int w, int h, bool lit = true) {
    hline(x, x + w - 1, y, lit);
    hline(x, x + w - 1, y + h - 1, lit);
    vline(x, y, y + h - 1, lit);
    vline(x + w - 1, y, y + h - 1, lit);
  }
  void hline(int x0, int x1, int y, bool lit = true) {
    for (int x = x0; x <= x1; ++x)
      set(x, y, lit);
  }
  void vline(int x, int y0, int y1, bool lit = true) {
    for (int y = y0; y <= y1; ++y)
      set(x, y, lit);
  }
  void line(int x0, int y0, int x1, int y1, bool lit = true) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      set(x0, y0, lit);
      if (x0 == x1 && y0 == y1)
        break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // Pixel centres inside the ellipse with centre (cx, cy) and radii (rx, ry).
  void fill_ellipse(double cx, double cy, double rx, double ry, bool lit = true) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        if (u * u + v * v <= 1.0)
          set(x, y, lit);
      }
  }
  // A ring one pixel or more thick: inside the outer ellipse, outside the inner one.
  void ellipse(double cx, double cy, double rx, double ry, double thickness = 1.0, bool lit = true) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        const double ui = (x + 0.5 - cx) / (rx - thickness), vi = (y + 0.5 - cy) / (ry - thickness);
        if (u * u + v * v <= 1.0 && (rx <= thickness || ry <= thickness || ui * ui + vi * vi > 1.0))
          set(x, y, lit);
      }
  }
  void disc(double cx, double cy, double r, bool lit = true) { fill_ellipse(cx, cy, r, r, lit); }

  // Rows of text: '#' lit, '.' dark, anything else leaves the pixel as it is.
  void stamp(const std::vector<std::string>& rows, int ox, int oy) {
    for (size_t j = 0; j < rows.size(); ++j)
      for (size_t i = 0; i < rows[j].size(); ++i) {
        if (rows[j][i] == '#')
          set(ox + static_cast<int>(i), oy + static_cast<int>(j), true);
        else if (rows[j][i] == '.')
          set(ox + static_cast<int>(i), oy + static_cast<int>(j), false);
      }
  }
  // Copies the lit pixels of src (or its dark ones as dark, when opaque) to (ox, oy).
  void blit(const Canvas& src, int ox, int oy, bool opaque = false) {
    for (int y = 0; y < src.h_; ++y)
      for (int x = 0; x < src.w_; ++x)
        if (src.get(x, y))
          set(ox + x, oy + y, true);
        else if (opaque)
          set(ox + x, oy + y, false);
  }

  Canvas mirrored() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        out.set(w_ - 1 - x, y, get(x, y));
    return out;
  }
  Canvas flipped() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        out.set(x, h_ - 1 - y, get(x, y));
    return out;
  }
  // Every lit pixel grown by one in the four directions.
  Canvas dilated() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (get(x, y) || get(x - 1, y) || get(x + 1, y) || get(x, y - 1) || get(x, y + 1))
          out.set(x, y);
    return out;
  }

private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

} // namespace arcade_art
