// The game-over picture all three mini-games share.
#include "lettering.h"
#include "sheet.h"

namespace arcade_art {

namespace {

Canvas game_over() {
  Canvas c(63, 30);
  draw_lettering(c, "GAME", 0, 0, 2, 2);
  draw_lettering(c, "OVER", 0, 16, 2, 2);
  // A cat flat out beside the words: crossed eyes, tongue out.
  c.fill_ellipse(55.5, 17.0, 7.0, 6.5);
  c.stamp({"#.....", "##....", "###..."}, 49, 7);
  c.stamp({".....#", "....##", "...###"}, 57, 7);
  for (int e : {51, 57}) {
    c.set(e, 14, false), c.set(e + 2, 14, false), c.set(e + 1, 15, false), c.set(e, 16, false),
        c.set(e + 2, 16, false);
  }
  c.hline(53, 57, 19, false);
  c.fill_rect(55, 20, 2, 2, false);
  c.set(55, 20), c.set(56, 21);
  c.hline(47, 62, 26);
  c.hline(49, 60, 28);
  return c;
}

} // namespace

std::vector<Sheet> shared_sheets() { return {{"game_over.png", {game_over()}}}; }

} // namespace arcade_art
