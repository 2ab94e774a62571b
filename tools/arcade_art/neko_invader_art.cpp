// DODE RIDODIV: the cat's saucer, its yarn shot, the mouse and its little helper at the plunger,
// the night backdrop and the title.
#include <cmath>

#include "lettering.h"
#include "sheet.h"

namespace arcade_art {

namespace {

constexpr double Pi = 3.14159265358979;

// The cat in its saucer, looking right: its head sits toward the way it last moved.
Canvas player_right() {
  Canvas c(29, 20);
  c.ellipse(14.5, 10.5, 9.5, 10.5, 1.0); // glass dome
  c.fill_rect(0, 10, 29, 10, false);     // only its upper half shows
  c.set(9, 3), c.set(8, 4);              // a glint on the glass
  const int hx = 16;                     // head centre column
  c.fill_ellipse(hx + 0.5, 8.0, 5.5, 4.0);
  c.stamp({"#.......#", "##.....##", "###...###"}, hx - 4, 2);              // ears
  c.fill_rect(hx - 2, 6, 1, 2, false), c.fill_rect(hx + 2, 6, 1, 2, false); // eyes
  c.set(hx, 8, false);                                                      // nose
  c.fill_ellipse(14.5, 13.0, 14.5, 3.6);                                    // saucer rim
  c.hline(3, 25, 11, false);                                                // rim edge
  for (int x = 4; x <= 24; x += 5)
    c.set(x, 13, false), c.set(x + 1, 13, false); // portholes
  c.fill_ellipse(14.5, 17.0, 6.5, 2.5);           // belly
  c.hline(8, 21, 16, false);
  c.set(10, 19), c.set(14, 19), c.set(19, 19); // beam lights
  return c;
}

Canvas yarn_ball() {
  Canvas c(10, 10);
  c.disc(4.5, 5.0, 4.4);
  c.line(1, 6, 5, 2, false);
  c.line(3, 8, 7, 4, false);
  c.line(2, 3, 6, 7, false);
  c.set(8, 1), c.set(9, 0); // loose thread
  return c;
}

// The big mouse, in two poses: whiskers down and mouth shut, whiskers up and squeaking.
Canvas mouse(int pose) {
  Canvas c(34, 32);
  const int lift = pose;
  for (double ex : {7.5, 26.5}) {
    c.disc(ex, 7.5 + lift, 7.0);
    c.disc(ex, 8.0 + lift, 4.0, false);
  }
  c.fill_ellipse(17.0, 17.5, 12.5, 11.0, false); // dark edge between ears and head
  c.fill_ellipse(17.0, 17.5, 11.0, 9.5);
  c.fill_ellipse(12.5, 15.0, 2.0, 3.0, false); // eyes
  c.fill_ellipse(21.5, 15.0, 2.0, 3.0, false);
  c.set(13, 14), c.set(22, 14);
  c.disc(17.0, 21.0, 1.8, false); // nose
  if (pose == 0) {
    c.line(15, 25, 17, 24, false), c.line(17, 24, 19, 25, false);
  } else {
    c.fill_rect(14, 23, 6, 3, false); // open mouth with two teeth
    c.set(16, 23), c.set(17, 23);
  }
  const int w = pose == 0 ? 1 : -1; // whiskers droop or bristle
  c.line(5, 20, 0, 20 + w * 2), c.line(5, 22, 0, 24 + w), c.line(28, 20, 33, 20 + w * 2),
      c.line(28, 22, 33, 24 + w);
  c.fill_ellipse(10.5, 29.5, 4.0, 2.5); // feet
  c.fill_ellipse(23.5, 29.5, 4.0, 2.5);
  c.hline(7, 27, 27, false);
  return c;
}

// The mouse's helper pushing the plunger down, one notch a step; at the last step it sparks.
Canvas helper_right(int step) {
  Canvas c(28, 25);
  const int top = 4 + step * 2; // plunger handle height
  c.fill_rect(1, 16, 12, 9);    // the box
  c.rect(3, 18, 8, 5, false);
  for (int i = 0; i <= step; ++i) // charge lights inside the box
    c.set(4 + i, 20);
  c.vline(6, top, 15), c.vline(7, top, 15); // rod
  c.fill_rect(2, top - 1, 10, 2);           // T handle
  c.hline(0, 0, 23), c.set(0, 22);          // wire toward the mouse
  // The helper, leaning on the handle.
  c.disc(22.5, 5.5, 3.2);
  c.fill_ellipse(19.5, 10.0 + step * 0.6, 5.0, 4.0);
  c.set(17, 9 + step / 2, false);
  c.set(14, 11 + step / 2);
  c.fill_ellipse(21.0, 19.0, 5.0, 6.0);
  c.line(16, 15, 12, top), c.line(16, 16, 12, top + 1);
  c.line(26, 22, 27, 18), c.line(27, 18, 26, 15); // tail
  c.fill_rect(17, 24, 3, 1), c.fill_rect(22, 24, 3, 1);
  if (step == 5) { // sparks: this is the last warning
    for (int a = 0; a < 8; ++a) {
      const double t = a * Pi / 4;
      c.line(static_cast<int>(7 + std::cos(t) * 3), static_cast<int>(top - 4 + std::sin(t) * 2),
             static_cast<int>(7 + std::cos(t) * 6), static_cast<int>(top - 4 + std::sin(t) * 4));
    }
  }
  return c;
}

Canvas explosion(int frame) {
  Canvas c(33, 33);
  const double cx = 16.5, cy = 16.5;
  auto ray = [&](double angle, double r0, double r1) {
    c.line(static_cast<int>(cx + std::cos(angle) * r0), static_cast<int>(cy + std::sin(angle) * r0),
           static_cast<int>(cx + std::cos(angle) * r1), static_cast<int>(cy + std::sin(angle) * r1));
  };
  switch (frame) {
  case 0:
    c.disc(cx, cy, 6.0);
    for (int a = 0; a < 8; ++a)
      ray(a * Pi / 4, 8, 11);
    break;
  case 1:
    c.disc(cx, cy, 11.0);
    c.disc(cx, cy, 8.0, false);
    c.disc(cx, cy, 3.5);
    for (int a = 0; a < 8; ++a)
      ray(a * Pi / 4 + Pi / 8, 12, 16);
    break;
  case 2:
    for (int a = 0; a < 7; ++a) {
      const double t = a * 2 * Pi / 7;
      c.disc(cx + std::cos(t) * 10, cy + std::sin(t) * 10, 4.0);
      c.disc(cx + std::cos(t) * 10, cy + std::sin(t) * 10, 2.0, false);
    }
    for (int a = 0; a < 8; ++a)
      ray(a * Pi / 4, 15, 16);
    break;
  default:
    for (int a = 0; a < 10; ++a) {
      const double t = a * 2 * Pi / 10 + 0.3;
      const int x = static_cast<int>(cx + std::cos(t) * 13.5), y = static_cast<int>(cy + std::sin(t) * 13.5);
      c.set(x, y);
      if (a % 2 == 0)
        c.set(x - 1, y), c.set(x + 1, y), c.set(x, y - 1), c.set(x, y + 1);
    }
    break;
  }
  return c;
}

// A starry night over the ground line; the stars twinkle through five frames.
Canvas backdrop(int frame) {
  Canvas c(128, 80);
  unsigned seed = 7;
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int i = 0; i < 24; ++i) {
    const int x = static_cast<int>(next(124)) + 2, y = static_cast<int>(next(44)) + 2;
    if (x > 100 && y < 18)
      continue; // the moon's place
    switch ((frame + i) % 5) {
    case 0:
      c.set(x, y), c.set(x - 1, y), c.set(x + 1, y), c.set(x, y - 1), c.set(x, y + 1);
      break;
    case 3:
      break;
    default:
      c.set(x, y);
    }
  }
  c.disc(113, 9, 7.0); // crescent moon
  c.disc(117, 7, 6.0, false);
  if (frame >= 1 && frame <= 3) { // a shooting star crossing
    const int x = 18 + frame * 16, y = 4 + frame * 4;
    c.line(x, y, x + 6, y + 2);
    c.set(x + 7, y + 2), c.set(x + 7, y + 3);
  }
  c.hline(0, 127, 79); // the ground
  for (int x = 3; x < 128; x += 11) {
    const int sway = (frame + x) % 2;
    c.set(x, 78), c.set(x + 2, 78), c.set(x + 1 + sway, 77);
  }
  return c;
}

Canvas title() {
  Canvas c(112, 34);
  draw_lettering(c, "DODE", (112 - lettering_width("DODE", 2, 2)) / 2, 1, 2, 2);
  draw_lettering(c, "RIDODIV", (112 - lettering_width("RIDODIV", 2, 2)) / 2, 17, 2, 2);
  for (int x = 14; x < 98; x += 3) // a dashed rule under the name
    c.set(x, 33), c.set(x + 1, 33);
  // A small saucer at the left, a mouse at the right, facing each other across the name.
  c.ellipse(15.5, 9.0, 5.0, 6.0, 1.0); // a small saucer
  c.fill_rect(8, 9, 16, 6, false);
  c.set(13, 6), c.set(17, 6), c.fill_rect(13, 7, 5, 2); // the cat's head under the glass
  c.fill_ellipse(15.5, 10.5, 10.0, 2.2);
  c.set(10, 10, false), c.set(15, 10, false), c.set(20, 10, false);
  c.fill_ellipse(96.0, 8.5, 5.0, 4.5);
  c.disc(91.0, 3.5, 2.5), c.disc(101.0, 3.5, 2.5);
  c.set(94, 7, false), c.set(98, 7, false), c.set(96, 10, false);
  c.line(89, 10, 86, 9), c.line(103, 10, 106, 9);
  c.set(4, 24), c.set(107, 22), c.set(3, 30), c.set(108, 31), c.set(106, 27), c.set(105, 27), c.set(107, 27),
      c.set(106, 26), c.set(106, 28);
  return c;
}

} // namespace

std::vector<Sheet> neko_invader_sheets() {
  std::vector<Sheet> sheets;
  sheets.push_back({"neko_title.png", {title()}});
  std::vector<Canvas> backdrops;
  for (int f = 0; f < 5; ++f)
    backdrops.push_back(backdrop(f));
  sheets.push_back({"neko_backdrop.png", backdrops});
  const Canvas right = player_right();
  sheets.push_back({"neko_player.png", {right.mirrored(), right}});
  sheets.push_back({"neko_shot.png", {yarn_ball()}});
  sheets.push_back({"neko_enemy.png", {mouse(0), mouse(1)}});
  std::vector<Canvas> helpers_right, helpers_left;
  for (int s = 0; s < 6; ++s) {
    helpers_right.push_back(helper_right(s).mirrored()); // right of the mouse, facing it
    helpers_left.push_back(helper_right(s));
  }
  sheets.push_back({"neko_companion_right.png", helpers_right});
  sheets.push_back({"neko_companion_left.png", helpers_left});
  std::vector<Canvas> blasts;
  for (int f = 0; f < 4; ++f)
    blasts.push_back(explosion(f));
  sheets.push_back({"neko_explosion.png", blasts});
  return sheets;
}

} // namespace arcade_art
