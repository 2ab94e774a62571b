// The pet screen's HUD pieces: XP bar outline, its marker, the hardcore icons and the three
// multiplier banners.
#include "cat.h"
#include "sheets.h"

namespace pet_art {

Canvas xp_bar_sheet() {
  Canvas c(80, 8);
  line(c, 1, 0, 78, 0);
  line(c, 1, 7, 78, 7);
  line(c, 0, 1, 0, 6);
  line(c, 79, 1, 79, 6);
  for (int x = 8; x < 79; x += 8) // ticks hanging from the top edge
    c.set(x, 1);
  return c;
}

// A kitten's head that rides the fill's end: column 4 is the fill's last column.
Canvas xp_marker_sheet() {
  std::vector<Canvas> tiles;
  for (int phase = 0; phase < 2; ++phase) {
    Canvas t(20, 20);
    const int dy = phase; // bobs one row
    // Ears and face above the bar (marker rows 0..6 sit on frame rows 1..7).
    paint(t, polygon({{0.5, 2.0 + dy}, {1.5, -0.5 + dy}, {4.0, 1.5 + dy}}), 0);
    paint(t, polygon({{9.5, 2.0 + dy}, {8.5, -0.5 + dy}, {6.0, 1.5 + dy}}), 0);
    paint(t, ellipse(5.0, 4.0 + dy, 4.6, 3.2), 0);
    t.set(3, 4 + dy);
    t.set(6, 4 + dy);
    if (phase == 1) { // blink: eyes as lines
      t.set(2, 4 + dy);
      t.set(7, 4 + dy);
    }
    t.set(4, 5 + dy);
    t.set(5, 5 + dy);
    // Paws hooked over the bar's top edge, clear of the notch (columns 3..5), and a sparkle.
    t.set(2, 8);
    t.set(6, 8);
    sparkle(t, 14, 3 - phase, phase == 0 ? 2 : 1);
    tiles.push_back(t);
  }
  return tile_sheet(tiles, 2);
}

Canvas hud_icons_sheet() {
  std::vector<Canvas> tiles;
  // 0, 1: a skull that clacks its jaw.
  for (int phase = 0; phase < 2; ++phase) {
    Canvas t(10, 10);
    paint(t,
          unite({ellipse(4.9, 4.0, 4.4, 4.0),
                 polygon({{2.0, 6.0}, {8.0, 6.0}, {7.5, 8.5 + phase}, {2.5, 8.5 + phase}})}),
          1);
    solid(t, ellipse(3.2, 4.0, 1.2, 1.3), 0);
    solid(t, ellipse(6.8, 4.0, 1.2, 1.3), 0);
    t.set(5, 6, 0);
    if (phase == 1)
      line(t, 3, 8, 7, 8, 0);
    tiles.push_back(t);
  }
  // 2, 3: a little cat trotting towards the skull (facing left).
  for (int phase = 0; phase < 2; ++phase) {
    Canvas t(10, 10);
    paint(t, ellipse(5.5, 5.5, 3.5, 2.2), 1);
    paint(t, ellipse(2.2, 3.5, 2.1, 2.0), 1);
    t.set(1, 1);
    t.set(3, 1);
    t.set(1, 3, 0);
    line(t, 8, 4, 9, 1 + phase);
    if (phase == 0) {
      line(t, 3, 7, 2, 9);
      line(t, 7, 7, 8, 9);
    } else {
      line(t, 4, 7, 4, 9);
      line(t, 6, 7, 6, 9);
    }
    tiles.push_back(t);
  }
  return tile_sheet(tiles, 4);
}

// Solid plates with the multiplier cut out of them, so they read over the pet.
Canvas banners_sheet() {
  std::vector<Canvas> tiles;
  for (const char* m : {"x2", "x4", "x8"}) {
    Canvas t(91, 42);
    solid(t,
          unite({capsule(6, 6, 84, 6, 5.5), capsule(6, 35, 84, 35, 5.5),
                 polygon({{0.5, 6}, {90.5, 6}, {90.5, 36}, {0.5, 36}})}),
          1);
    // An inner rule, dark, two pixels in.
    for (int x = 5; x <= 85; ++x) {
      t.set(x, 2, 0);
      t.set(x, 39, 0);
    }
    for (int y = 5; y <= 36; ++y) {
      t.set(2, y, 0);
      t.set(88, y, 0);
    }
    text(t, 10, 20, "XP", 2, 0);
    text(t, 37, 7, m, 4, 0);
    tiles.push_back(t);
  }
  return tile_sheet(tiles, 3);
}

} // namespace pet_art
