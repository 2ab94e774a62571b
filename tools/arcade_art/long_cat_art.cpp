// DERE VOV: the long cat's head, body and tail pieces, its food and the title, on which a long
// cat made of the same pieces curls under the name.
#include <array>
#include <cmath>

#include "lettering.h"
#include "sheet.h"

namespace arcade_art {

namespace {

constexpr double Pi = 3.14159265358979;

// The body is a tube six pixels thick through the middle of its 8 x 8 cell (rows or columns 1..6),
// solid with dark tabby stripes across it.
Canvas straight(bool horizontal) {
  Canvas c(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int across = horizontal ? y : x, along = horizontal ? x : y;
      if (across >= 1 && across <= 6)
        c.set(x, y, !((along == 2 || along == 6) && across >= 2 && across <= 5));
    }
  return c;
}

// The bend joining the left and the bottom side: the two tube halves meet in a block with its
// outer corner rounded and a tabby stripe across the bend. The other bends are its mirror images.
Canvas bend_left_bottom() {
  Canvas c(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      c.set(x, y, (y >= 1 && y <= 6 && x <= 6) || (x >= 1 && x <= 6 && y >= 1));
  c.set(6, 1, false);
  c.set(5, 2, false), c.set(4, 3, false), c.set(3, 4, false), c.set(2, 5, false);
  return c;
}

// Stamps discs along a path of (x, y, radius) points, finely interpolated.
void tube(Canvas& c, const std::vector<std::array<double, 3>>& path) {
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (int k = 0; k <= 8; ++k) {
      const double t = k / 8.0;
      c.disc(path[i][0] + (path[i + 1][0] - path[i][0]) * t, path[i][1] + (path[i + 1][1] - path[i][1]) * t,
             path[i][2] + (path[i + 1][2] - path[i][2]) * t);
    }
}

// The tail with the rest of the body to its left: the body comes in at rows 7..12 and the tail
// curls up over its cell.
Canvas tail_body_left() {
  Canvas c(13, 14);
  std::vector<std::array<double, 3>> path = {{0.0, 10.0, 3.0}, {5.5, 10.0, 2.6}};
  for (int k = 0; k <= 10; ++k) {
    const double a = Pi / 2 - k * (Pi * 1.15) / 10;
    path.push_back({7.0 + 4.3 * std::cos(a), 5.6 + 4.3 * std::sin(a), 2.4 - k * 0.14});
  }
  tube(c, path);
  c.vline(3, 8, 11, false); // stripes
  c.line(9, 7, 11, 8, false);
  return c;
}

// The tail with the rest of the body above it: the body comes in at columns 2..7 from the top.
Canvas tail_body_above() {
  Canvas c(10, 13);
  tube(c, {{5.0, 0.0, 3.0}, {5.0, 5.0, 2.6}, {5.2, 8.0, 2.1}, {6.2, 10.5, 1.6}, {8.0, 12.0, 1.0}});
  c.hline(3, 6, 3, false);
  c.hline(4, 6, 7, false);
  return c;
}

// Heads look at the player whichever way they go; the neck joins the body on its side.
Canvas head_right() {
  Canvas c(13, 13);
  c.stamp({"....#.......#", "....##.....##", "....###...###", "....#########", "...##########",
           "..###########", "######.###.##", "#.####.###.##", "#.###########", "#.######.####",
           "#.#####.#.###", "#############", "....########."},
          0, 0);
  return c;
}

Canvas head_down() {
  Canvas c(10, 15);
  c.stamp({"..######..", "..#....#..", "#.######.#", "##.####.##", "##########", "##########", "##.####.##",
           "##.####.##", "##########", "####..####", "###.##.###", "##########", ".########.", "..######..",
           ".........."},
          0, 0);
  return c;
}

Canvas head_up() {
  Canvas c(10, 15);
  c.stamp({"#........#", "##......##", "###....###", "##########", "##.####.##", "##.####.##", "##########",
           "####..####", "###.##.###", ".########.", "..######..", "..#....#..", "..######..", "..######..",
           "..######.."},
          0, 0);
  return c;
}

Canvas food() {
  Canvas c(8, 8);
  c.stamp({"........", "..###..#", ".#####.#", "#.######", "########", ".#####.#", "..###..#", "........"}, 0,
          0);
  return c;
}

} // namespace

LongCatPieces long_cat_pieces() {
  LongCatPieces p;
  p.head_right = head_right();
  p.head_left = p.head_right.mirrored();
  p.head_down = head_down();
  p.head_up = head_up();
  p.tail_body_left = tail_body_left();
  p.tail_body_right = p.tail_body_left.mirrored();
  p.tail_body_above = tail_body_above();
  p.tail_body_below = p.tail_body_above.flipped();
  // Horizontal, vertical, corner left-bottom, right-bottom, top-left, top-right.
  const Canvas bend = bend_left_bottom();
  p.body = {straight(true),  straight(false), bend,
            bend.mirrored(), bend.flipped(),  bend.mirrored().flipped()};
  p.food = food();
  return p;
}

namespace {

// Draws a cat on cells by the game's own rules: dirs[i] is the direction the cat moved into
// segment i (0 up, 1 right, 2 down, 3 left), segment 0 the head.
void draw_cat(Canvas& c, const LongCatPieces& p, const std::vector<std::array<int, 3>>& segs) {
  static const int pieces[4][4] = {{1, 3, 1, 2}, {4, 0, 2, 0}, {1, 5, 1, 4}, {5, 0, 3, 0}};
  const int n = static_cast<int>(segs.size());
  for (int i = 0; i < n; ++i) {
    const int x = 8 * segs[static_cast<size_t>(i)][0], y = 8 * segs[static_cast<size_t>(i)][1];
    const int dir = segs[static_cast<size_t>(i)][2];
    if (i == 0) {
      const Canvas* heads[4] = {&p.head_up, &p.head_right, &p.head_down, &p.head_left};
      const int ox[4] = {-1, 0, -1, -5}, oy[4] = {-7, -5, -1, -5};
      c.blit(*heads[dir], x + ox[dir], y + oy[dir]);
    } else if (i == n - 1) {
      const int left = segs[static_cast<size_t>(n - 2)][2];
      const Canvas* tails[4] = {&p.tail_body_above, &p.tail_body_right, &p.tail_body_below,
                                &p.tail_body_left};
      const int ox[4] = {-1, -5, -1, 0}, oy[4] = {0, -6, -5, -6};
      c.blit(*tails[left], x + ox[left], y + oy[left]);
    } else {
      c.blit(p.body[static_cast<size_t>(pieces[dir][segs[static_cast<size_t>(i - 1)][2]])], x, y);
    }
  }
}

// Walks from the tail's cell by a list of moves and returns the segments head first.
std::vector<std::array<int, 3>> walk(int x, int y, const std::string& moves) {
  std::vector<std::array<int, 3>> segs = {{x, y, 1}};
  for (char m : moves) {
    const int dir = m == 'U' ? 0 : m == 'R' ? 1 : m == 'D' ? 2 : 3;
    x += dir == 1 ? 1 : dir == 3 ? -1 : 0;
    y += dir == 2 ? 1 : dir == 0 ? -1 : 0;
    segs.insert(segs.begin(), {x, y, dir});
  }
  return segs;
}

Canvas title(const LongCatPieces& p) {
  Canvas c(128, 128);
  draw_outlined_lettering(c, "DERE", (128 - lettering_width("DERE", 3, 3)) / 2, 5, 3, 3);
  draw_outlined_lettering(c, "VOV", (128 - lettering_width("VOV", 3, 3)) / 2, 33, 3, 3);
  // A long cat winding under the name toward a fish.
  draw_cat(c, p, walk(1, 13, "RRRUUURRRDDRRRRUUURRDD"));
  c.blit(p.food, 8 * 14, 8 * 12);
  c.blit(p.food, 8 * 1, 8 * 8);
  return c;
}

} // namespace

std::vector<Sheet> long_cat_sheets() {
  const LongCatPieces p = long_cat_pieces();
  return {
      {"long_cat_title.png", {title(p)}},
      {"long_cat_tail_body_left.png", {p.tail_body_left}},
      {"long_cat_tail_body_right.png", {p.tail_body_right}},
      {"long_cat_tail_body_above.png", {p.tail_body_above}},
      {"long_cat_tail_body_below.png", {p.tail_body_below}},
      {"long_cat_head_right.png", {p.head_right}},
      {"long_cat_head_left.png", {p.head_left}},
      {"long_cat_head_down.png", {p.head_down}},
      {"long_cat_head_up.png", {p.head_up}},
      {"long_cat_body.png", p.body},
      {"long_cat_food.png", {p.food}},
  };
}

} // namespace arcade_art
