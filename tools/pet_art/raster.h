#pragma once
// One-bit drawing for the art generator: shapes painted as clean outlines with a solid fill,
// lines, and a small block font. Pixels are 0 (dark) or 1 (lit).
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pet_art {

using Inside = std::function<bool(double x, double y)>;

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), 0) {}
  bool in_bounds(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint8_t get(int x, int y) const { return in_bounds(x, y) ? px[static_cast<size_t>(y * w + x)] : 0; }
  void set(int x, int y, uint8_t v = 1) {
    if (in_bounds(x, y))
      px[static_cast<size_t>(y * w + x)] = v;
  }
  void fill(uint8_t v) { std::fill(px.begin(), px.end(), v); }
  // Copies `src` onto this canvas at (ox, oy); lit pixels only unless `opaque`.
  void blit(const Canvas& src, int ox, int oy, bool opaque = false) {
    for (int y = 0; y < src.h; ++y)
      for (int x = 0; x < src.w; ++x)
        if (opaque || src.get(x, y))
          set(ox + x, oy + y, src.get(x, y));
  }
};

// Shapes are point tests on pixel centres.
Inside ellipse(double cx, double cy, double rx, double ry, double angle = 0.0);
Inside capsule(double x1, double y1, double x2, double y2, double r);
Inside polygon(std::vector<std::pair<double, double>> pts);
Inside unite(std::vector<Inside> parts);
Inside intersect(Inside a, Inside b);
Inside subtract(Inside a, Inside b);
// A tapering tube along a polyline: radius r0 at the start to r1 at the end.
Inside tube(const std::vector<std::pair<double, double>>& pts, double r0, double r1);

// Paints a shape: its one-pixel rim lit, its inside set to `fill`. Later shapes cover earlier
// ones, so overlapping parts keep clean outlines. `clip` limits the shape when given.
void paint(Canvas& c, const Inside& shape, uint8_t fill = 0, const Inside& clip = nullptr);
// Sets every pixel inside the shape to `value` (no outline).
void solid(Canvas& c, const Inside& shape, uint8_t value = 1);
void line(Canvas& c, double x1, double y1, double x2, double y2, uint8_t v = 1);
void thick_line(Canvas& c, double x1, double y1, double x2, double y2, double r, uint8_t v = 1);
// Smooth arc of an ellipse from angle a0 to a1 (radians, y down).
void arc(Canvas& c, double cx, double cy, double rx, double ry, double a0, double a1, uint8_t v = 1);

// Block font, 5 x 7 cells; `scale` multiplies each pixel. Returns the width drawn.
int text(Canvas& c, int x, int y, const std::string& s, int scale = 1, uint8_t v = 1);
int text_width(const std::string& s, int scale = 1);
// Outlined text: dark halo around lit glyphs, so text stays legible over art.
void text_outlined(Canvas& c, int x, int y, const std::string& s, int scale = 1);

// Drawing pieces used by several sheets.
void music_note(Canvas& c, int x, int y, int size, bool beamed = false);
void sparkle(Canvas& c, int x, int y, int r);
void heart(Canvas& c, int x, int y, int r, uint8_t fill = 1);
void star(Canvas& c, double cx, double cy, double r_out, double r_in, double angle, uint8_t fill = 1);

} // namespace pet_art
