// The full-screen animations: the four seasonal intros and the generic one, the death, the idle
// screen's sprites and the two credits pictures.
#include <algorithm>

#include "cat.h"
#include "sheets.h"

namespace pet_art {

namespace {

// Cheap repeatable noise for scattering particles.
double hash01(int a, int b) {
  // Unsigned arithmetic wraps, so the same pair gives the same value on each run. A particle thus
  // keeps its speed and place from frame to frame, and redrawn sheets don't change by chance. The
  // result runs from 0 to 1, both included.
  unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffff) / 65535.0;
}

// The title: big outlined letters that bounce in from above.
void logo(Canvas& c, int y, int scale = 5) {
  // At scale 5 the three letters are 85 wide, so x is 21. They go to a scratch canvas because rim,
  // shadow and halo are all worked out from the letters' neighbours, which art on c would disturb.
  const std::string t = "ZIB";
  const int w = text_width(t, scale);
  const int x = (128 - w) / 2;
  Canvas big(128, 128);
  text(big, x, y, t, scale, 1);
  // Outline letters: a lit rim with a dark inside and a drop shadow.
  for (int yy = 0; yy < 128; ++yy)
    for (int xx = 0; xx < 128; ++xx) {
      const bool in = big.get(xx, yy);
      const bool rim = in && (!big.get(xx - 1, yy) || !big.get(xx + 1, yy) || !big.get(xx, yy - 1) ||
                              !big.get(xx, yy + 1));
      // A pixel is shadow when the one two up and two left of it belongs to a letter.
      const bool shadow = !in && big.get(xx - 2, yy - 2);
      // The halo covers the letters, their shadow and a ring of one pixel around both. Only this
      // area is written, so the title clears its own surroundings and leaves the rest of the
      // picture alone.
      bool halo = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          halo = halo || big.get(xx + dx, yy + dy) || big.get(xx + dx - 2, yy + dy - 2);
      if (halo)
        c.set(xx, yy, rim || shadow ? 1 : 0);
    }
}

int logo_y(int step, int start) {
  // Drops from above the screen, overshoots, settles at y 8.
  const int t = step - start;
  if (t < 0)
    return -60;
  static const int path[] = {-40, -24, -10, 2, 10, 14, 12, 9, 7, 8};
  return t < 10 ? path[t] : 8;
}

// Draws the small cat standing on ground and centred on x. A negative eyes_override keeps the eyes
// chosen here; accessory 1 and 2 add the hat and the scarf, and other values add nothing.
void kitten(Canvas& c, double x, double ground, int step, bool walking, int eyes_override = -1,
            int accessory = 0) {
  CatLook look = look_for_level(3);
  look.scale = 0.62;
  CatPose p;
  // Walking alternates between two poses by the parity of the step; standing sways smoothly and
  // blinks on one step in 12.
  if (walking) {
    p.lift = (step % 2) * 2.0;
    p.tail_swing = step % 2 ? 0.7 : -0.3;
    p.head_tilt = step % 2 ? 0.08 : -0.08;
    p.paw_up = step % 2 ? 1 : 2;
  } else {
    p.tail_swing = std::sin(step * 0.5) * 0.6;
    p.eyes = (step % 12 == 11) ? 1 : 0;
    p.breath = std::sin(step * 0.4);
  }
  if (eyes_override >= 0)
    p.eyes = eyes_override;
  draw_cat(c, look, p, x, ground);
  // Accessories are painted after the cat so that they cover it. Their height takes in p.lift and
  // the look's scale, so they rise and fall with the walk's two-pixel bounce. A change to the
  // scale or the lift must reach these sums too.
  if (accessory == 1) { // a summer sun hat
    const double s = look.scale, hf = look.head_factor;
    const double hy = ground - p.lift - 2 * 20 * s * 0.95 * 0.92 - 12.5 * s * hf * 1.35;
    paint(c, ellipse(x, hy + 2, 15 * s * hf, 2.6), 1);
    paint(c, ellipse(x, hy - 1, 8 * s * hf, 4.5), 0);
  }
  if (accessory == 2) { // a winter scarf
    const double s = look.scale;
    const double ny = ground - p.lift - 2 * 20 * s * 0.95 * 0.92 + 2;
    paint(c, capsule(x - 9 * s, ny, x + 9 * s, ny, 2.4), 1);
    // The hanging end shifts by a pixel on odd steps, which makes it flutter.
    paint(c, polygon({{x + 3.0, ny}, {x + 8.0, ny}, {x + 9.0 + (step % 2), ny + 10}, {x + 4.0, ny + 10}}), 1);
    line(c, x + 4, ny + 7, x + 9, ny + 7, 0);
  }
}

void petal(Canvas& c, double x, double y, double a) { paint(c, ellipse(x, y, 2.4, 1.3, a), 1); }

void leaf(Canvas& c, double x, double y, double a) {
  const double ca = std::cos(a), sa = std::sin(a);
  // Turns an offset from the leaf's centre by the angle a, so outline and stem are written upright
  // and rotate together.
  auto r = [&](double dx, double dy) { return std::make_pair(x + dx * ca - dy * sa, y + dx * sa + dy * ca); };
  paint(c,
        polygon({r(0, -4), r(2, -1), r(4, -2), r(3, 1), r(1, 3), r(0, 4), r(-1, 3), r(-3, 1), r(-4, -2),
                 r(-2, -1)}),
        0);
  const auto a0 = r(0, -3), a1 = r(0, 5);
  line(c, a0.first, a0.second, a1.first, a1.second);
}

void snowflake(Canvas& c, int x, int y, int big) {
  c.set(x, y);
  if (big) {
    c.set(x - 1, y);
    c.set(x + 1, y);
    c.set(x, y - 1);
    c.set(x, y + 1);
  }
}

// Height is the stage of growth: nothing at 0 or below, a stem with one leaf up to 5, and petals
// beyond that.
void flower(Canvas& c, int x, int ground, int height) {
  if (height <= 0)
    return;
  line(c, x, ground, x, ground - height);
  if (height > 5) {
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * M_PI / 5;
      paint(c, ellipse(x + 2.6 * std::cos(a), ground - height + 2.6 * std::sin(a), 1.6, 1.6), 0);
    }
    c.set(x, ground - height);
  }
  line(c, x, ground - height / 2, x + 2, ground - height / 2 - 2);
}

// The order matters: the crown has a dark fill and hides the upper branches, which show only when
// bare is true.
void tree(Canvas& c, int x, int ground, bool bare) {
  paint(c,
        polygon({{x - 3.0, ground + 1.0},
                 {x + 3.0, ground + 1.0},
                 {x + 2.0, ground - 30.0},
                 {x - 2.0, ground - 30.0}}),
        0);
  line(c, x, ground - 22, x - 9, ground - 33);
  line(c, x, ground - 26, x + 8, ground - 37);
  if (!bare)
    paint(c,
          unite({ellipse(x, ground - 42, 15, 11), ellipse(x - 10, ground - 34, 9, 7),
                 ellipse(x + 10, ground - 35, 9, 7)}),
          0);
}

// The order is relied on: the value indexes the names in seasonal_frame.
enum Season { Spring, Summer, Autumn, Winter };

// One frame depends on the season and step alone. It is painted from back to front: ground,
// scenery, kitten, falling things, title and last the season's name.
Canvas seasonal_frame(Season season, int step) {
  Canvas c(128, 128);
  const int ground = 112;
  // The ground of the season.
  if (season == Winter) {
    // The centre lies 40 below the ground line, equal to the vertical radius, so just the top of
    // the ellipse shows as a low snowy hill.
    paint(c, ellipse(64, ground + 40, 110, 40), 0);
  } else if (season == Summer) {
    // The two wave lines take the step with opposite signs, so they drift against each other.
    for (int x = 0; x < 128; ++x) // waves, rolling
      c.set(x, ground + 6 + static_cast<int>(std::lround(1.5 * std::sin((x + step * 2) * 0.25))));
    for (int x = 0; x < 128; x += 3)
      c.set(x, ground + 12 + static_cast<int>(std::lround(1.0 * std::sin((x - step * 2) * 0.3))));
    line(c, 0, ground + 1, 127, ground + 1);
  } else {
    line(c, 0, ground + 1, 127, ground + 1);
    for (int x = 3; x < 128; x += 7) { // tufts of grass
      c.set(x, ground);
      c.set(x + 1, ground - 1);
      c.set(x + 2, ground);
    }
  }
  // Scenery.
  if (season == Spring) {
    tree(c, 108, ground, false);
    // Flower i starts after step 8 + 3i and gains a pixel every two steps, up to 8, 10 or 12. The
    // last one, i = 5, is full at step 23 + 24 = 47. The clamp keeps it at 0 before its start.
    for (int i = 0; i < 6; ++i)
      flower(c, 8 + i * 15, ground, std::clamp((step - 8 - i * 3) / 2, 0, 8 + (i % 3) * 2));
  } else if (season == Summer) {
    const int sx = 13, sy = 54;
    paint(c, ellipse(sx, sy, 6.5, 6.5), 1);
    // Ten rays, 36 degrees apart, turn by 0.08 radians a step around the disc.
    for (int i = 0; i < 10; ++i) {
      const double a = i * M_PI / 5 + step * 0.08;
      line(c, sx + 9 * std::cos(a), sy + 9 * std::sin(a), sx + 12 * std::cos(a), sy + 12 * std::sin(a));
    }
    // A palm at the left.
    line(c, 112, ground, 108, ground - 34);
    line(c, 113, ground, 109, ground - 34);
    for (int i = -2; i <= 2; ++i)
      arc(c, 108 + i * 5, ground - 30, 8, 6, 1.1 * M_PI, 1.9 * M_PI);
  } else if (season == Autumn) {
    tree(c, 110, ground, true);
    paint(c, ellipse(30, ground + 2, 20, 6), 0); // a pile of leaves
    for (int i = 0; i < 6; ++i)
      leaf(c, 16 + i * 6, ground - 1 - (i % 2) * 2, i * 0.9);
  } else {
    // A snowman at the right.
    paint(c, ellipse(108, ground - 8, 10, 9), 0);
    paint(c, ellipse(108, ground - 23, 7, 7), 0);
    c.set(106, ground - 25);
    c.set(110, ground - 25);
    line(c, 108, ground - 22, 113, ground - 21);
    line(c, 98, ground - 12, 90, ground - 18);
    solid(
        c,
        polygon(
            {{102.0, ground - 29.0}, {114.0, ground - 29.0}, {112.0, ground - 37.0}, {104.0, ground - 37.0}}),
        1);
  }
  // The kitten walks in, stops at the middle, then looks up at the title.
  const double stop = 56;
  // At 3 pixels a step from -16, the kitten reaches 56 at step 24 and stands from then on. The
  // eyes change at step 45, well after the title has settled.
  const double x = std::min(stop, -16.0 + step * 3.0);
  const bool walking = x < stop;
  const int accessory = season == Summer ? 1 : season == Winter ? 2 : 0;
  kitten(c, x, ground - 1, step, walking, step > 44 ? 2 : -1, accessory);
  // Falling things, drawn over everything but the title.
  for (int i = 0; i < 14; ++i) {
    // Each particle falls 1.5 to 3 pixels a step. Adding 140 keeps the fmod argument positive when
    // the sway is negative, and taking off 6 afterwards lets particles wrap outside the left and
    // right edges instead of popping up in view.
    const double speed = 1.5 + hash01(i, 1) * 1.5;
    const double px = std::fmod(hash01(i, 2) * 140 + std::sin((step + i * 5) * 0.2) * 6 + 140, 140) - 6;
    const double py = std::fmod(hash01(i, 3) * 128 + step * speed, 128);
    // A particle below the ground is skipped for this frame only; it comes back at the top once py
    // wraps at 128.
    if (py > ground)
      continue;
    // Fewer leaves and bubbles than petals or flakes: autumn uses the even i, summer the first
    // five. Bubbles take their height from their own formula, which rises with the step and wraps
    // between 30 and 110.
    if (season == Spring)
      petal(c, px, py, step * 0.3 + i);
    else if (season == Autumn && i % 2 == 0)
      leaf(c, px, py, step * 0.25 + i);
    else if (season == Winter)
      snowflake(c, static_cast<int>(px), static_cast<int>(py), i % 3 == 0);
    else if (season == Summer && i < 5) // bubbles of a sea breeze
      arc(c, px, std::fmod(ground - step * 1.2 - i * 17 + 256, 80.0) + 30, 1.5, 1.5, 0, 2 * M_PI);
  }
  logo(c, logo_y(step, 20));
  // The name waits until the title has been still for a few steps. From step 56 it shows on even
  // steps only, so it blinks at the end.
  if (step >= 34) {
    static const char* names[] = {"SPRING", "SUMMER", "AUTUMN", "WINTER"};
    const std::string n = names[season];
    if (step < 56 || step % 2 == 0)
      text_outlined(c, (128 - text_width(n)) / 2, 50, n);
  }
  return c;
}

// The generic intro: the title with a kitten peeking over it, tail swaying (12 frames, looped).
Canvas generic_intro_frame(int step) {
  Canvas c(128, 128);
  // Steps 6 and 7 force a blink; on the others -1 lets kitten decide, which adds its own at step
  // 11.
  kitten(c, 64, 110, step, false, step == 6 || step == 7 ? 1 : -1);
  line(c, 20, 111, 108, 111);
  logo(c, 10);
  for (int i = 0; i < 4; ++i) {
    // Each sparkle runs the same 12-step cycle, three steps apart from the next: large for three
    // steps, small for three, then gone for six. The cycle equals the loop's length, so the last
    // frame leads back into the first.
    const int on = (step + i * 3) % 12;
    const int r = on < 3 ? 3 : on < 6 ? 1 : 0;
    if (r)
      sparkle(c, 14 + i * 33, 54 + (i % 2) * 10, r);
  }
  return c;
}

// A cat's ghost leaves it and rises to a tombstone that reads R.I.P.
Canvas death_frame(int f) {
  Canvas c(128, 128);
  const int ground = 112;
  line(c, 0, ground + 1, 127, ground + 1);
  CatLook look = look_for_level(12);
  // Frames 0 to 3 show the cat alone, sinking as squash goes from 0 to 0.9; the return keeps stone
  // and ghost out of them.
  if (f < 4) {
    CatPose p;
    p.eyes = f >= 2 ? 1 : 4;
    p.squash = 0.3 * f;
    p.head_dx = 0;
    p.tail_swing = -1.0;
    draw_cat(c, look, p, 64, ground);
    if (f == 3)
      text_outlined(c, 82, 58, "ZZ");
    return c;
  }
  // Tombstone rises out of the ground where the cat was.
  const int rise = std::min(40, (f - 4) * 8);
  const int top = ground - rise;
  // The clip hides whatever lies below the ground, so the stone seems to slide up whole. At frame
  // 5, top is 104 and only the upper 8 pixels of its round head show.
  paint(c,
        unite({polygon({{46.0, ground + 1.0}, {82.0, ground + 1.0}, {82.0, top + 14.0}, {46.0, top + 14.0}}),
               ellipse(64, top + 14, 18, 14)}),
        0, [&](double, double y) { return y <= ground; });
  if (rise >= 32)
    text(c, 64 - text_width("RIP") / 2, top + 10, "RIP");
  if (rise >= 40) {
    line(c, 64, top + 22, 64, top + 32);
    line(c, 59, top + 26, 69, top + 26);
  }
  // The ghost: a cat's head and a sheet-like body with a wavy hem, a halo, floating up.
  const double gy = 92 - (f - 4) * 8.0;
  const double gx = 64 + 8 * std::sin(f * 0.7);
  // The ghost has a canvas of its own: its parts cover each other there, but the blit copies lit
  // pixels only, so the stone shows through its body.
  Canvas g(128, 128);
  // The outline runs along the top from left to right, then the hem comes back from right to left,
  // which keeps the polygon from crossing itself. The wave swaps high and low points each frame.
  std::vector<std::pair<double, double>> hem = {{gx - 11, gy - 14}, {gx + 11, gy - 14}};
  for (int i = 0; i <= 8; ++i) {
    const double x = gx + 11 - i * 22.0 / 8;
    const double wave = (i + f) % 2 ? 0.0 : 4.0;
    hem.emplace_back(x, gy + wave);
  }
  paint(g, unite({ellipse(gx, gy - 14, 11, 10), polygon(hem)}), 0);
  const double tx = gx + 11, ty = gy - 4; // a wisp of tail
  paint(g, tube({{tx - 2, ty}, {tx + 5, ty - 3}, {tx + 7, ty - 9 - (f % 2) * 2}}, 2.0, 1.0), 0);
  paint(g, polygon({{gx - 10.0, gy - 20}, {gx - 9.0, gy - 31}, {gx - 3.0, gy - 23}}), 0);
  paint(g, polygon({{gx + 10.0, gy - 20}, {gx + 9.0, gy - 31}, {gx + 3.0, gy - 23}}), 0);
  paint(g, ellipse(gx, gy - 18, 10.5, 8.5), 0);
  arc(g, gx - 4.5, gy - 19, 2.2, 1.6, 0.15 * M_PI, 0.85 * M_PI);
  arc(g, gx + 4.5, gy - 19, 2.2, 1.6, 0.15 * M_PI, 0.85 * M_PI);
  g.set(static_cast<int>(gx), static_cast<int>(gy - 15));
  arc(g, gx, gy - 13.5, 2, 1.2, 0.1 * M_PI, 0.9 * M_PI);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 2; ++i)
      line(g, gx + side * 6, gy - 15 + i * 2, gx + side * 15, gy - 16 + i * 3);
  arc(g, gx, gy - 36, 8, 2.2, 0, 2 * M_PI);
  // Little arms held together as if in prayer.
  line(g, gx - 4, gy - 6, gx, gy - 9);
  line(g, gx + 4, gy - 6, gx, gy - 9);
  c.blit(g, 0, 0);
  return c;
}

// Idle screen: a ball of yarn bounces, a kitten chases it. Sprites by direction pair and frame.
Canvas yarn_sprite(int x_dir, int y_dir, int frame) {
  Canvas c(32, 32);
  paint(c, ellipse(16, 16, 9.5, 9.5), 0);
  const double spin = (frame ? 0.5 : 0.0) * (x_dir ? -1 : 1);
  // Wound strands: thin ellipses across the ball at three angles, turning as it rolls.
  for (int i = 0; i < 3; ++i) {
    // Three strands, 60 degrees apart. The start point equals the ellipse at angle 0, so the 32
    // chords close it without a gap.
    const double a = spin + i * M_PI / 3;
    double px = 16 + 8.5 * std::cos(a), py = 16 + 8.5 * std::sin(a);
    for (int k = 1; k <= 32; ++k) {
      const double th = k * 2 * M_PI / 32;
      const double u = 8.5 * std::cos(th), v = 3.2 * std::sin(th);
      const double nx = 16 + u * std::cos(a) - v * std::sin(a), ny = 16 + u * std::sin(a) + v * std::cos(a);
      line(c, px, py, nx, ny);
      px = nx;
      py = ny;
    }
  }
  // The loose thread trails behind the ball.
  const int tx = x_dir == 0 ? -1 : 1, ty = y_dir == 0 ? -1 : 1;
  double px = 16 + tx * 9, py = 16 + ty * 4;
  for (int i = 0; i < 6; ++i) {
    // The zigzag swaps sides between the two frames, so the thread wriggles.
    const double nx = px + tx * 1.5, ny = py + ty * 1.5 + ((i + frame) % 2 ? 1 : -1);
    line(c, px, py, nx, ny);
    px = nx;
    py = ny;
  }
  return c;
}

Canvas chaser_sprite(int x_dir, int y_dir, int frame) {
  // Drawn facing right; mirrored for left.
  Canvas c(32, 32);
  // A positive tilt turns clockwise, so the cat heads down for y_dir 0 and up otherwise. The head
  // centre (25, 13), turned about (16, 19), lands near (25.9, 14.7). Points go through rot, while
  // the ellipses also need the tilt itself.
  const double tilt = y_dir == 0 ? 0.18 : -0.18;
  const double cy = 19;
  auto rot = [&](double x, double y) {
    const double dx = x - 16, dy = y - cy;
    return std::make_pair(16 + dx * std::cos(tilt) - dy * std::sin(tilt),
                          cy + dx * std::sin(tilt) + dy * std::cos(tilt));
  };
  // Tail up behind.
  const auto t0 = rot(7, 17), t1 = rot(2, frame ? 8 : 11), t2 = rot(4, frame ? 3 : 6);
  // Tail and legs come before the body, and the ears before the head, so the later fills hide
  // where they join.
  paint(c,
        unite({capsule(t0.first, t0.second, t1.first, t1.second, 1.6),
               capsule(t1.first, t1.second, t2.first, t2.second, 1.4)}),
        0);
  // Legs: a gallop, stretched or gathered.
  const double spread = frame ? 5.0 : 1.5;
  // Hind feet go back and forefeet go forward by the same spread, so the two frames alternate
  // between a long and a short stride.
  for (int i = 0; i < 2; ++i) {
    const auto hip = rot(10 + i * 2, 21), foot = rot(10 + i * 2 - spread, 28);
    paint(c, capsule(hip.first, hip.second, foot.first, foot.second, 1.4), 0);
    const auto sh = rot(20 + i * 2, 21), hand = rot(20 + i * 2 + spread, 28);
    paint(c, capsule(sh.first, sh.second, hand.first, hand.second, 1.4), 0);
  }
  const auto b = rot(15, 18);
  paint(c, ellipse(b.first, b.second, 9, 5.5, tilt), 0);
  const auto h = rot(25, 13);
  paint(c, polygon({rot(21, 9), rot(21.5, 3), rot(25, 7)}), 0);
  paint(c, polygon({rot(26, 7), rot(29.5, 3), rot(29.5, 10)}), 0);
  paint(c, ellipse(h.first, h.second, 6, 5, tilt), 0);
  const auto e = rot(27, 12);
  c.set(static_cast<int>(e.first), static_cast<int>(e.second));
  c.set(static_cast<int>(e.first), static_cast<int>(e.second) + 1);
  const auto n = rot(30.5, 14.5);
  c.set(static_cast<int>(n.first), static_cast<int>(n.second));
  const auto w0 = rot(28, 15), w1 = rot(32, 16);
  line(c, w0.first, w0.second, w1.first, w1.second);
  // Mirroring the finished tile keeps the tilt's up or down sense, and 31 - x maps the 32 columns
  // onto themselves.
  if (x_dir == 1) {
    Canvas m(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        m.set(31 - x, y, c.get(x, y));
    return m;
  }
  return c;
}

// Credits pictures, 128 x 80: the programmer cat at a laptop, the artist cat at an easel.
Canvas credits_picture(int which) {
  Canvas c(128, 80);
  CatLook look = look_for_level(18);
  CatPose p;
  // The pose follows the side the cat sits on: at 40 it looks right to the laptop, at 88 left to
  // the easel, with a paw raised for the brush.
  p.eyes = which == 0 ? 0 : 2;
  p.look_dx = which == 0 ? 1 : -1;
  p.paw_up = which == 0 ? 0 : 1;
  p.tail_swing = 0.4;
  const int ground = 72;
  line(c, 4, ground + 1, 123, ground + 1);
  if (which == 0) {
    draw_cat(c, look, p, 40, ground);
    // Laptop: the lid faces the cat, code on its screen.
    paint(c, polygon({{74.0, 40.0}, {110.0, 36.0}, {112.0, 66.0}, {76.0, 68.0}}), 0);
    // Odd rows are indented by 4 and run 17 pixels instead of 10, like lines of code. The slight
    // rise of 0.6 follows the slant of the lid.
    for (int i = 0; i < 5; ++i)
      line(c, 79 + (i % 2) * 4, 44 + i * 4.5, 79 + (i % 2) * 4 + 10 + (i * 7) % 14, 44 + i * 4.5 - 0.6);
    paint(c, polygon({{62.0, 68.0}, {114.0, 66.0}, {118.0, 72.0}, {58.0, 72.0}}), 0);
    for (int x = 66; x < 112; x += 4)
      c.set(x, 70);
  } else {
    draw_cat(c, look, p, 88, ground);
    // An easel with a heart on the canvas, the brush in the cat's raised paw.
    line(c, 22, ground, 30, 18);
    line(c, 48, ground, 40, 18);
    line(c, 35, 20, 35, ground);
    // Painted after the easel's legs, so the dark fill hides them behind the canvas.
    paint(c, polygon({{16.0, 20.0}, {54.0, 20.0}, {54.0, 50.0}, {16.0, 50.0}}), 0);
    heart(c, 35, 33, 8, 1);
    line(c, 12, 51, 58, 51);
    thick_line(c, 60, 26, 72, 36, 0.8);
    paint(c, ellipse(59, 25, 2.2, 2.2), 1);
  }
  const std::string maker = "BRIMVALE";
  // The second picture aligns the text to the right: eight letters are 47 wide, so it starts at 77
  // and ends 4 pixels from the edge.
  text_outlined(c, which == 0 ? 4 : 128 - 4 - text_width(maker), 4, maker);
  return c;
}

} // namespace

// The 240 frames lie season after season in 24 rows of 10, six rows to a season. The preview in
// main finds frames by the same layout.
Canvas seasonal_intro_sheet() {
  std::vector<Canvas> tiles;
  for (Season s : {Spring, Summer, Autumn, Winter})
    for (int step = 0; step < 60; ++step)
      tiles.push_back(seasonal_frame(s, step));
  return tile_sheet(tiles, 10);
}

Canvas intro_sheet() {
  std::vector<Canvas> tiles;
  for (int step = 0; step < 12; ++step)
    tiles.push_back(generic_intro_frame(step));
  return tile_sheet(tiles, 6);
}

Canvas death_sheet() {
  std::vector<Canvas> tiles;
  for (int f = 0; f < 12; ++f)
    tiles.push_back(death_frame(f));
  return tile_sheet(tiles, 6);
}

Canvas idle_sprites_sheet() {
  // The slot is 4 for x, 2 for y and 1 for the frame, with the yarn 8 further on: yarn with xd 1,
  // yd 0, fr 1 is tile 13. At 8 a row, the chaser fills the top row and the yarn the lower one.
  std::vector<Canvas> tiles(16, Canvas(32, 32));
  for (int xd = 0; xd < 2; ++xd)
    for (int yd = 0; yd < 2; ++yd)
      for (int fr = 0; fr < 2; ++fr) {
        tiles[4 * xd + 2 * yd + fr] = chaser_sprite(xd, yd, fr);
        tiles[8 + 4 * xd + 2 * yd + fr] = yarn_sprite(xd, yd, fr);
      }
  return tile_sheet(tiles, 8);
}

Canvas credits_sheet() { return tile_sheet({credits_picture(0), credits_picture(1)}, 2); }

} // namespace pet_art
