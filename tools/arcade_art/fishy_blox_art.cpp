// ZURUZ ADEZ: the aquarium well with its bubbles and watching cat, six block patterns, the title.
#include "lettering.h"
#include "sheet.h"

namespace arcade_art {

namespace {

// Where the board lies on the display (the game draws the blocks).
constexpr int BoardLeft = 33, BoardRight = 94, BoardTop = 10, BoardBottom = 116;

void fish(Canvas& c, int x, int y, bool facing_left) {
  Canvas f(9, 6);
  f.stamp({"..###...#", ".#####.##", "##.######", "#######.#", ".#####..#", "..###...."}, 0, 0);
  c.blit(facing_left ? f : f.mirrored(), x, y);
}

void seaweed(Canvas& c, int x, int bottom, int height, int sway) {
  for (int i = 0; i < height; ++i) {
    const int dx = ((i / 3 + sway) % 2 == 0) ? 0 : 1;
    c.set(x + dx, bottom - i);
    if (i % 4 == 1)
      c.set(x + dx + (sway ? 1 : -1) * 2, bottom - i), c.set(x + dx + (sway ? 1 : -1), bottom - i);
  }
}

// The cat at the right, peering into the well; its eyes follow the blocks down.
void watching_cat(Canvas& c, int frame) {
  const int x = 100, y = 80;
  c.fill_ellipse(x + 13.5, y + 17.0, 13.0, 11.0); // head
  c.stamp({"#.......", "##......", "###.....", "####....", "#####..."}, x + 2, y + 1);
  c.stamp({".......#", "......##", ".....###", "....####", "...#####"}, x + 18, y + 1);
  c.fill_ellipse(x + 8.5, y + 15.0, 3.0, 3.5, false); // eyes
  c.fill_ellipse(x + 18.5, y + 15.0, 3.0, 3.5, false);
  const int look = frame == 0 ? 0 : 1;
  c.fill_rect(x + 7 - look, y + 15 + look, 2, 2); // pupils toward the board
  c.fill_rect(x + 17 - look, y + 15 + look, 2, 2);
  c.fill_rect(x + 12, y + 20, 3, 2, false); // nose
  c.set(x + 13, y + 22, false), c.line(x + 11, y + 24, x + 13, y + 23, false),
      c.line(x + 13, y + 23, x + 15, y + 24, false);
  c.fill_rect(x - 2, y + 27, 31, 10, false); // cut at the sill
  c.hline(x - 2, 127, y + 26);               // sill
  c.fill_ellipse(x + 5.5, y + 26.0, 3.5, 2.5), c.fill_ellipse(x + 21.5, y + 26.0, 3.5, 2.5); // paws
}

Canvas backdrop(int frame) {
  Canvas c(128, 128);
  // The well: walls one pixel clear of the blocks, open at the top where blocks come in.
  c.vline(BoardLeft - 2, BoardTop, BoardBottom + 1);
  c.vline(BoardRight + 2, BoardTop, BoardBottom + 1);
  c.hline(BoardLeft - 2, BoardRight + 2, BoardBottom + 1);
  c.set(BoardLeft - 3, BoardTop), c.set(BoardRight + 3, BoardTop);
  // Water line marks in the walls.
  for (int y = BoardTop + 8; y < BoardBottom; y += 18)
    c.set(BoardLeft - 3, y), c.set(BoardRight + 3, y);
  // Left: a fish, seaweed and rising bubbles.
  fish(c, 6 + frame, 40, frame == 0);
  fish(c, 14 - frame, 70, frame != 0);
  seaweed(c, 4, 116, 22, frame);
  seaweed(c, 12, 116, 14, 1 - frame);
  seaweed(c, 22, 116, 18, frame);
  c.hline(0, BoardLeft - 4, 117);
  const int bubbles[][2] = {{24, 100}, {22, 84}, {25, 66}, {23, 50}, {26, 32}, {24, 18}};
  for (int i = 0; i < 6; ++i) {
    const int bx = bubbles[i][0] + ((i + frame) % 2), by = bubbles[i][1] - frame * 4;
    if (i % 2 == 0) {
      c.ellipse(bx + 0.5, by + 0.5, 2.0, 2.0, 1.0);
    } else {
      c.set(bx, by);
    }
  }
  // Right: bubbles above the watching cat.
  c.ellipse(108.5, 30.5 - frame * 3, 2.5, 2.5, 1.0);
  c.set(114, 46 - frame * 3), c.set(104, 58 - frame * 3);
  c.ellipse(118.5, 66.5 - frame * 3, 1.8, 1.8, 1.0);
  watching_cat(c, frame);
  return c;
}

} // namespace

std::vector<Canvas> fishy_block_patterns() {
  const std::vector<std::vector<std::string>> patterns = {
      // 0: solid block with a fish cut out
      {".######.", "########", "#..###.#", "#.....##", "#..###.#", "##.#####", "########", ".######."},
      // 1: hollow block with a dot
      {".######.", "#......#", "#......#", "#..##..#", "#..##..#", "#......#", "#......#", ".######."},
      // 2: checkered
      {".#.#.#..", "#.#.#.##", ".#.#.#.#", "#.#.#.##", ".#.#.#.#", "#.#.#.##", ".#.#.#.#", "..#.#.#."},
      // 3: diagonal stripes in a frame
      {".######.", "#..#..##", "#.#..#.#", "##..#..#", "#..#..##", "#.#..#.#", "##..#..#", ".######."},
      // 4: a bubble
      {"..####..", ".##..##.", "##....##", "#......#", "#......#", "##....##", ".##..##.", "..####.."},
      // 5: a crate, dropped only and never cleared
      {".######.", "##....##", "#.#..#.#", "#..##..#", "#..##..#", "#.#..#.#", "##....##", ".######."},
  };
  std::vector<Canvas> blocks;
  for (const auto& rows : patterns) {
    Canvas b(8, 8);
    b.stamp(rows, 0, 0);
    blocks.push_back(b);
  }
  return blocks;
}

namespace {

Canvas title() {
  Canvas c(128, 128);
  draw_outlined_lettering(c, "ZURUZ", (128 - lettering_width("ZURUZ", 3, 3)) / 2, 6, 3, 3);
  draw_outlined_lettering(c, "ADEZ", (128 - lettering_width("ADEZ", 3, 3)) / 2, 34, 3, 3);
  // A little well of blocks with one more on its way down.
  const std::vector<Canvas> blocks = fishy_block_patterns();
  const int layout[][3] = {{0, 4, 0}, {1, 4, 1}, {2, 4, 2}, {3, 4, 3}, {4, 4, 4}, {0, 3, 1},
                           {1, 3, 5}, {3, 3, 0}, {4, 3, 0}, {3, 2, 2}, {1, 0, 4}};
  const int wellX = 41, wellY = 66;
  for (const auto& b : layout)
    c.blit(blocks[static_cast<size_t>(b[2])], wellX + 9 * b[0], wellY + 9 * b[1]);
  c.vline(wellX - 2, wellY + 4, wellY + 45);
  c.vline(wellX + 45, wellY + 4, wellY + 45);
  c.hline(wellX - 2, wellX + 45, wellY + 45);
  c.set(wellX + 13, wellY + 11), c.set(wellX + 13, wellY + 14); // motion marks under the falling one
  // A fish leaping at the left, the watching cat's face at the right.
  fish(c, 14, 80, false);
  c.set(10, 88), c.set(8, 91), c.set(7, 95);
  c.ellipse(20.5, 100.5, 2.5, 2.5, 1.0), c.set(27, 94);
  Canvas cat(30, 30);
  cat.fill_ellipse(14.5, 17.0, 12.0, 10.0);
  cat.stamp({"#......", "##.....", "###....", "####..."}, 3, 5);
  cat.stamp({"......#", ".....##", "....###", "...####"}, 20, 5);
  cat.fill_ellipse(10.0, 15.5, 2.5, 3.0, false), cat.fill_ellipse(19.0, 15.5, 2.5, 3.0, false);
  cat.set(9, 15), cat.set(18, 15);
  cat.fill_rect(13, 20, 3, 2, false);
  cat.line(12, 24, 14, 23, false), cat.line(14, 23, 16, 24, false);
  cat.line(1, 19, -3, 18), cat.line(28, 19, 32, 18);
  c.blit(cat, 94, 80);
  c.hline(0, 127, 114);
  return c;
}

} // namespace

std::vector<Sheet> fishy_blox_sheets() {
  return {
      {"fishy_title.png", {title()}},
      {"fishy_backdrop.png", {backdrop(0), backdrop(1)}},
      {"fishy_blocks.png", fishy_block_patterns()},
  };
}

} // namespace arcade_art
