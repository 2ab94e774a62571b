/*
 * Builds shapes as closures that tell whether a point lies inside, and turns them into pixels by
 * testing pixel centres. Combining shapes only wraps closures in a new one; nothing reaches a
 * canvas until paint or solid runs the test over every pixel. Strokes, block text and the small
 * motifs build on these. Pixel writes end in Canvas::set, which drops coordinates off the canvas,
 * so a drawing may hang over an edge. No state is kept between calls: what covers what depends on
 * the order of the calls alone.
 */
#include "raster.h"

#include <algorithm>
#include <cstring>

namespace pet_art {

// The point is turned into the ellipse's own axes and put through the ellipse equation. With y
// running down, a positive angle turns the shape clockwise on screen.
Inside ellipse(double cx, double cy, double rx, double ry, double angle) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  return [=](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
    return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
  };
}

namespace {
// Projects the point onto the segment as a share t of its length, then measures to the spot at t.
// A segment of no length takes t = 0, which avoids dividing by zero and measures to its single
// point.
double segment_distance(double px, double py, double x1, double y1, double x2, double y2, double* t_out) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0.0;
  // Clamping gives the round ends of a capsule: for the segment (0, 0) to (10, 0) and the point
  // (13, 4), t falls from 1.3 to 1 and the distance is 5.
  t = std::clamp(t, 0.0, 1.0);
  if (t_out)
    *t_out = t;
  const double qx = x1 + t * dx - px, qy = y1 + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}
} // namespace

Inside capsule(double x1, double y1, double x2, double y2, double r) {
  return [=](double x, double y) { return segment_distance(x, y, x1, y1, x2, y2, nullptr) <= r; };
}

// Even-odd rule: each edge crossed by a ray to the right flips the answer. The list closes itself,
// as j starts at the last point. A level edge fails the first test, so the division by yj - yi
// can't meet zero.
Inside polygon(std::vector<std::pair<double, double>> pts) {
  return [pts](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
        in = !in;
    }
    return in;
  };
}

// Painting a union gives one rim around the whole, without the seams that painting the parts in
// turn would leave. The closure holds its own copy of the parts, so it may outlive the caller's.
Inside unite(std::vector<Inside> parts) {
  return [parts](double x, double y) {
    for (const auto& p : parts)
      if (p(x, y))
        return true;
    return false;
  };
}

Inside intersect(Inside a, Inside b) {
  return [a, b](double x, double y) { return a(x, y) && b(x, y); };
}

Inside subtract(Inside a, Inside b) {
  return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

// The radius changes with the distance travelled along the line, not with the point's index, so
// uneven spacing still tapers evenly. For (0, 0), (10, 0), (20, 0) with radii 2 to 1, x = 15 lies
// at 0.75 of the length and gets radius 1.25.
Inside tube(const std::vector<std::pair<double, double>>& pts, double r0, double r1) {
  std::vector<double> lengths{0.0};
  for (size_t i = 1; i < pts.size(); ++i)
    lengths.push_back(lengths.back() +
                      std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second));
  // The floor keeps the division below defined when all points coincide.
  const double total = std::max(lengths.back(), 1e-6);
  return [=](double x, double y) {
    for (size_t i = 1; i < pts.size(); ++i) {
      double t = 0;
      const double d =
          segment_distance(x, y, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, &t);
      const double along = (lengths[i - 1] + t * (lengths[i] - lengths[i - 1])) / total;
      if (d <= r0 + (r1 - r0) * along)
        return true;
    }
    return false;
  };
}

void paint(Canvas& c, const Inside& shape, uint8_t fill, const Inside& clip) {
  // The clip is part of the mask, so the cut edge gets a lit rim as well.
  auto in = [&](int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    return shape(px, py) && (!clip || clip(px, py));
  };
  // The mask has a border of one cell that stays 0, so the neighbour tests can read x = -1 or x =
  // w. It also means that a shape cut by the canvas edge is closed by a rim there.
  std::vector<uint8_t> mask(static_cast<size_t>((c.w + 2) * (c.h + 2)), 0);
  auto m = [&](int x, int y) -> uint8_t& { return mask[static_cast<size_t>((y + 1) * (c.w + 2) + x + 1)]; };
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      m(x, y) = in(x, y) ? 1 : 0;
  // A second pass is needed because the rim test looks at right and lower neighbours, which must
  // be known first.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      if (!m(x, y))
        continue;
      const bool rim = !m(x - 1, y) || !m(x + 1, y) || !m(x, y - 1) || !m(x, y + 1);
      c.set(x, y, rim ? 1 : fill);
    }
}

void solid(Canvas& c, const Inside& shape, uint8_t value) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (shape(x + 0.5, y + 0.5))
        c.set(x, y, value);
}

// Bresenham's line in whole pixels, both ends included. Both ifs may run in one turn, which makes
// a diagonal step: (0, 0) to (2, 1) starts with err = 1 and sets (0, 0), (1, 1), (2, 1). Rounding
// the ends first matters, as the loop stops only on an exact match.
void line(Canvas& c, double x1, double y1, double x2, double y2, uint8_t v) {
  int ax = static_cast<int>(std::lround(x1)), ay = static_cast<int>(std::lround(y1));
  const int bx = static_cast<int>(std::lround(x2)), by = static_cast<int>(std::lround(y2));
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.set(ax, ay, v);
    if (ax == bx && ay == by)
      break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

void thick_line(Canvas& c, double x1, double y1, double x2, double y2, double r, uint8_t v) {
  solid(c, capsule(x1, y1, x2, y2, r), v);
}

void arc(Canvas& c, double cx, double cy, double rx, double ry, double a0, double a1, uint8_t v) {
  // About two chords for each pixel of arc length, and at least 8: a full circle of radius 8 gets
  // 100.
  const int steps = std::max(8, static_cast<int>((std::abs(a1 - a0)) * std::max(rx, ry) * 2));
  double px = cx + rx * std::cos(a0), py = cy + ry * std::sin(a0);
  for (int i = 1; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
    line(c, px, py, x, y, v);
    px = x;
    py = y;
  }
}

namespace {
struct Glyph {
  char ch;
  const char* rows[7];
};
// 5 x 7 capitals, digits and a few signs; '#' is a lit pixel.
const Glyph Font[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "#  # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'<', {"     ", " # # ", "#####", "#####", " ### ", "  #  ", "     "}}, // a heart
};

// Characters without a glyph, such as a space, give null; text then draws nothing but still moves
// on by a cell.
const Glyph* find_glyph(char ch) {
  for (const auto& g : Font)
    if (g.ch == ch)
      return &g;
  return nullptr;
}
} // namespace

// A cell is 5 columns and a gap, and the gap after the last letter is left off: three letters at
// scale 5 give 90 - 5 = 85.
int text_width(const std::string& s, int scale) {
  return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale;
}

// The return value counts the last gap too, so it is one scale larger than text_width for the same
// string.
int text(Canvas& c, int x, int y, const std::string& s, int scale, uint8_t v) {
  int cx = x;
  for (char ch : s) {
    if (const Glyph* g = find_glyph(ch))
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (g->rows[r][col] == '#')
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx)
                c.set(cx + col * scale + sx, y + r * scale + sy, v);
    cx += 6 * scale;
  }
  return cx - x;
}

// The text goes to a scratch canvas first, so that the halo grows around the glyphs only and not
// around art already lit on c. Pixels next to a glyph are set dark; the rest of c is untouched.
void text_outlined(Canvas& c, int x, int y, const std::string& s, int scale) {
  Canvas t(c.w, c.h);
  text(t, x, y, s, scale, 1);
  for (int yy = 0; yy < c.h; ++yy)
    for (int xx = 0; xx < c.w; ++xx) {
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = t.get(xx + dx, yy + dy);
      if (near)
        c.set(xx, yy, t.get(xx, yy));
    }
}

void music_note(Canvas& c, int x, int y, int size, bool beamed) {
  // Head bottom left at (x, y + size), stem up to y.
  const double hr = std::max(1.5, size * 0.22);
  solid(c, ellipse(x + hr, y + size - hr * 0.7, hr * 1.2, hr * 0.85, -0.35), 1);
  line(c, x + 2 * hr, y, x + 2 * hr, y + size - hr * 0.7);
  if (beamed) {
    const int off = static_cast<int>(size * 0.6);
    solid(c, ellipse(x + hr + off, y + size - hr * 0.7 - 1, hr * 1.2, hr * 0.85, -0.35), 1);
    line(c, x + 2 * hr + off, y - 1, x + 2 * hr + off, y + size - hr * 0.7 - 1);
    thick_line(c, x + 2 * hr, y, x + 2 * hr + off, y - 1, 0.8);
  } else {
    line(c, x + 2 * hr, y, x + 2 * hr + size * 0.35, y + size * 0.3);
  }
}

void sparkle(Canvas& c, int x, int y, int r) {
  line(c, x - r, y, x + r, y);
  line(c, x, y - r, x, y + r);
  if (r >= 3) {
    const int d = r / 2;
    c.set(x - d, y - d);
    c.set(x + d, y - d);
    c.set(x - d, y + d);
    c.set(x + d, y + d);
  }
}

// The lobes and the point are joined before painting, so a single rim runs around the heart.
void heart(Canvas& c, int x, int y, int r, uint8_t fill) {
  const Inside h =
      unite({ellipse(x - r * 0.5, y - r * 0.2, r * 0.55, r * 0.55),
             ellipse(x + r * 0.5, y - r * 0.2, r * 0.55, r * 0.55),
             polygon({{x - r * 1.02, y}, {x + r * 1.02, y}, {static_cast<double>(x), y + r * 1.1}})});
  paint(c, h, fill);
}

// Ten corners 36 degrees apart take the outer and inner radius in turn. The quarter turn back puts
// the first tip at the top for angle 0.
void star(Canvas& c, double cx, double cy, double r_out, double r_in, double angle, uint8_t fill) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 10; ++i) {
    const double a = angle - M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 == 0 ? r_out : r_in;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  paint(c, polygon(pts), fill);
}

} // namespace pet_art
