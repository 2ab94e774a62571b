#pragma once
// Big block capitals for the arcade titles: a 5 x 7 design drawn at any whole scale.
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace arcade_art {

inline const std::map<char, std::vector<std::string>>& block_letters() {
  static const std::map<char, std::vector<std::string>> letters = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
      {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
      {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
  };
  return letters;
}

// Width in pixels of text at scale with gap pixels between letters.
inline int lettering_width(const std::string& text, int scale, int gap) {
  return static_cast<int>(text.size()) * (5 * scale + gap) - gap;
}

// Lit capitals; a blank is one letter wide.
inline void draw_lettering(Canvas& c, const std::string& text, int x, int y, int scale, int gap) {
  for (char ch : text) {
    auto it = block_letters().find(ch);
    if (it != block_letters().end())
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (it->second[r][col] == '#')
            c.fill_rect(x + col * scale, y + r * scale, scale, scale);
    x += 5 * scale + gap;
  }
}

// Capitals with a dark gap and a lit one-pixel outline around them, read well over anything.
inline void draw_outlined_lettering(Canvas& c, const std::string& text, int x, int y, int scale, int gap) {
  Canvas ink(c.width(), c.height());
  draw_lettering(ink, text, x, y, scale, gap);
  const Canvas margin = ink.dilated();
  const Canvas outline = margin.dilated();
  for (int j = 0; j < c.height(); ++j)
    for (int i = 0; i < c.width(); ++i) {
      if (ink.get(i, j))
        c.set(i, j, true);
      else if (margin.get(i, j))
        c.set(i, j, false);
      else if (outline.get(i, j))
        c.set(i, j, true);
    }
}

} // namespace arcade_art
