/*
 * Turns a level and a pose into a picture of a cat. look_for_level maps the level to proportions
 * and feature flags, and draw_cat combines that look with the frame's pose, hanging the parts off
 * a few shared measures: the feet line, the body radii and the head centre. Parts go down from
 * back to front, cape and tails first and raised paws near the end, so moving a block changes what
 * covers what. Screen y grows downwards, so heights are subtracted. The point helpers at the top
 * bend and tilt outlines before they are rasterised.
 */
#include "cat.h"

#include <algorithm>

namespace pet_art {

namespace {
using Pts = std::vector<std::pair<double, double>>;

// Turns p about (ox, oy) by a radians. Because y grows downwards, a positive angle looks
// clockwise: a point right of the pivot moves below it after a quarter turn.
std::pair<double, double> rotate(std::pair<double, double> p, double ox, double oy, double a) {
  const double dx = p.first - ox, dy = p.second - oy;
  return {ox + dx * std::cos(a) - dy * std::sin(a), oy + dx * std::sin(a) + dy * std::cos(a)};
}

// Takes the points by value, so the caller's list is unchanged unless the result is assigned back
// to it.
Pts rotate_all(Pts pts, double ox, double oy, double a) {
  for (auto& p : pts)
    p = rotate(p, ox, oy, a);
  return pts;
}

// Catmull-Rom through the points, `steps` pieces per span.
Pts smooth(const Pts& pts, int steps) {
  // One or two points have no bend to round, so they come back without being subdivided.
  if (pts.size() < 3)
    return pts;
  Pts out;
  // Writing i + 1 < size rather than i < size - 1 avoids unsigned wraparound. The first and last
  // spans lack an outer neighbour and reuse their own end point instead.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const auto p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
               p3 = pts[i + 2 < pts.size() ? i + 2 : i + 1];
    // k stops short of steps because t = 1 is the next span's first point. The very last point is
    // therefore added after the loops, and n points become (n - 1) * steps + 1: six points at 6
    // steps give 31.
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        // At t = 0 this reduces to b and at t = 1 to c, so the curve passes through the given
        // points; a and d only shape the slope.
        return 0.5 *
               (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      out.emplace_back(f(p0.first, p1.first, p2.first, p3.first),
                       f(p0.second, p1.second, p2.second, p3.second));
    }
  }
  out.push_back(pts.back());
  return out;
}
} // namespace

// Scale and head size are linear in t, which runs from 0 at level 1 to 1 at level 30: scale goes
// from 0.55 to 1.0 and head_factor from 1.45 to 1.0. Neither is clamped, so the intended range is
// 1..30. The flags are plain level thresholds, some with an upper end where another feature takes
// over.
CatLook look_for_level(int level) {
  const double t = (level - 1) / 29.0;
  CatLook k;
  k.scale = 0.55 + 0.45 * t;
  k.head_factor = 1.0 + 0.45 * (1.0 - t);
  // Reaches its cap of 1.0 at level 15; ear_point reaches its own at level 20.
  k.tail_length = std::min(1.0, 0.25 + 0.05 * level);
  k.ear_point = std::min(1.0, 0.1 + level * 0.045);
  k.whiskers = level >= 8 ? 3 : level >= 3 ? 2 : 0;
  k.inner_ears = level >= 4;
  k.toes = level >= 5;
  k.forehead_stripes = level >= 6 && level < 22;
  k.forehead_stripe_count = level >= 9 ? 3 : 1;
  // Neck wear changes hands without overlap: collar for 10..19, scarf for 20..24, cape from 25.
  // The bell and the scarf stripes start one level after the piece they belong to and end with it.
  k.collar = level >= 10 && level < 20;
  k.bell = level >= 11 && level < 20;
  k.body_stripes = level >= 12;
  k.tail_rings = level >= 13;
  k.cheek_fluff = level >= 14;
  k.patch = level >= 15;
  k.ear_tufts = level >= 17;
  k.brows = level >= 18;
  k.fluffy_tail = level >= 19;
  k.scarf = level >= 20 && level < 25;
  k.forehead_star = level >= 22;
  // Ends at level 29, as the crown arrives at 30.
  k.mane = level >= 24 && level < 30;
  k.cape = level >= 25;
  k.cape_clasp = level >= 26;
  k.twin_tails = level >= 27;
  k.sparkles = level >= 28;
  k.star_tail = level >= 29;
  k.crown = level >= 30;
  k.head_curl = level >= 2 && level <= 5;
  k.chest_fluff = level >= 7;
  k.socks = level >= 16;
  k.scarf_stripes = level >= 21 && level < 25;
  k.cheek_marks = level >= 23;
  return k;
}

namespace {

void draw_tail(Canvas& c, const CatLook& k, double bx, double by, double s, double swing,
               double extra_angle) {
  const double len = s * (0.35 + 0.65 * k.tail_length);
  Pts pts = {{0, 0}, {9, -1}, {16, -7}, {19, -16}, {17, -25}, {12, -30}};
  // A short tail drops the curled end instead of shrinking the whole curl. Level 1 (0.3) keeps
  // three points, level 6 (0.55) four and level 10 (0.75) all six. Three is also the fewest that
  // smooth will round.
  const size_t keep = k.tail_length < 0.45 ? 3 : k.tail_length < 0.7 ? 4 : pts.size();
  pts.resize(keep);
  for (auto& p : pts)
    p = {bx + p.first * len, by + p.second * len};
  // Turned about the root, so the tail stays attached to the body while it swings. A positive
  // swing leans it to the left.
  pts = rotate_all(pts, bx, by, -0.45 * swing + extra_angle);
  pts = smooth(pts, 6);
  // The floors keep small tails from becoming too thin to draw: at scale 0.55 a plain tip would be
  // 1.1 and is raised to 1.3.
  const double r0 = std::max(1.6, 3.0 * s), r1 = std::max(1.3, (k.fluffy_tail ? 3.6 : 2.0) * s);
  Inside shape = tube(pts, r0, r1);
  if (k.fluffy_tail) {
    const auto tip = pts.back();
    // The tuft's angle repeats the swing and extra angle used on the points, so it turns together
    // with the tail.
    shape =
        unite({shape, ellipse(tip.first, tip.second, r1 * 1.5, r1 * 1.9, 0.3 - 0.45 * swing + extra_angle)});
  }
  paint(c, shape, 0);
  if (k.star_tail) {
    const auto tip = pts.back();
    star(c, tip.first, tip.second - 1, 4.5 * s, 2.0 * s, 0.2 * swing, 1);
  }
  if (k.tail_rings) {
    // Starts past the root and stops before the tip, so both neighbours exist for the direction. A
    // full tail of 31 points gets rings at 6, 11, 16, 21 and 26.
    for (size_t i = 6; i + 3 < pts.size(); i += 5) {
      const auto a = pts[i - 1], b = pts[i + 1], m = pts[i];
      const double dx = b.first - a.first, dy = b.second - a.second, n = std::hypot(dx, dy);
      // The tail's radius at this point, interpolated from root to tip, less 0.3 to keep the ring
      // within the edge. The line then runs that far to each side, at right angles to the tail's
      // direction.
      const double r = r0 + (r1 - r0) * (static_cast<double>(i) / pts.size()) - 0.3;
      line(c, m.first - dy / n * r, m.second + dx / n * r, m.first + dy / n * r, m.second - dx / n * r);
    }
  }
}

// Poses 1 and 2 are a single arc with no eyeball. Open, wide and half-closed eyes share the
// default branch and differ by size, pupil width and lid.
void draw_eye(Canvas& c, double ex, double ey, double rx, double ry, const CatPose& p) {
  switch (p.eyes) {
  case 1: // closed: a gentle downward curve
    arc(c, ex, ey - ry * 0.3, rx, ry * 0.6, 0.15 * M_PI, 0.85 * M_PI);
    break;
  case 2: // happy: upward arcs
    arc(c, ex, ey + ry * 0.5, rx, ry * 0.9, 1.15 * M_PI, 1.85 * M_PI);
    break;
  default: {
    const double wide = p.eyes == 3 ? 1.2 : 1.0;
    paint(c, ellipse(ex, ey, rx * wide, ry * wide), 1);
    // Pupil: a dark slit down the middle, with a glint above it on bigger eyes.
    const int px = static_cast<int>(std::lround(ex - 0.5 + p.look_dx * rx * 0.35));
    // Truncated to whole pixels: at level 1 ry is about 2.87, so half is 2 and the pupil reaches
    // two rows either side of the centre.
    const int half = static_cast<int>(ry * wide * 0.75);
    for (int y = static_cast<int>(std::lround(ey - half)); y <= static_cast<int>(std::lround(ey + half));
         ++y) {
      c.set(px, y, 0);
      // Looks for levels 1..30 give an rx of at most 3.0, so the second pupil column needs an
      // enlarged scale, such as the final form's 1.25, where rx is 3.75.
      if (rx >= 3.2 && p.eyes != 3)
        c.set(px + 1, y, 0);
    }
    if (rx >= 2.8)
      c.set(px - 1, static_cast<int>(std::lround(ey - half * 0.5)), 0);
    if (p.eyes == 4) { // half closed: the lid covers the top
      // The lid is 0.6 larger than the eye so that it also covers the eye's rim. It has to follow
      // the pupil, which it hides above ey, and the line then draws its lower edge.
      solid(c, intersect(ellipse(ex, ey, rx + 0.6, ry + 0.6), [=](double, double y) { return y < ey; }), 0);
      line(c, ex - rx, ey, ex + rx, ey);
    }
    break;
  }
  }
}

} // namespace

void draw_cat(Canvas& c, const CatLook& k, const CatPose& p, double cx, double gy) {
  const double s = k.scale;
  const double hf = k.head_factor;
  const double base = gy - p.lift;
  // Squash trades height for width: at 1 the body is 8% wider and 12% shorter, before breath is
  // added to the height.
  const double rxb = 15.0 * s * (1.0 + 0.08 * p.squash);
  const double ryb = 20.0 * s * (0.86 + 0.14 * hf * 0.7) * (1.0 - 0.12 * p.squash) + 0.6 * p.breath;
  // The centre sits one radius above the feet, so squash and breath move the top of the body while
  // the bottom stays on base.
  const double bcy = base - ryb;
  const double hrx = 15.0 * s * hf, hry = 12.5 * s * hf;
  const double hcx = cx + p.head_dx;
  // Follows ryb, so the head rides on squash and breath. At level 30 at rest ryb is 19.16 and the
  // head centre is 41.5 above base; its lower edge, at 29, overlaps the body's top at 38.3,
  // leaving no gap.
  const double hcy = base - 2 * ryb * 0.92 - hry * 0.5;
  const double tilt = p.head_tilt;

  // Ground shadow stays on the ground while the cat jumps.
  if (p.ground) {
    // The shadow narrows as the cat rises: the factor is 1.25 on the ground and 1.05 at a lift of
    // 10. Beyond 62.5 it is negative and the loop draws nothing.
    const double half = rxb * (1.25 - 0.02 * p.lift);
    for (double x = cx - half; x <= cx + half; x += 2)
      c.set(static_cast<int>(x), static_cast<int>(gy + 1));
  }
  if (k.cape) {
    const double top = bcy - ryb * 0.85;
    const double flare = 1.0 + 0.08 * std::sin(p.note_phase * 2 * M_PI) + 0.03 * p.lift;
    paint(c,
          polygon({{cx - rxb * 0.55, top},
                   {cx + rxb * 0.55, top},
                   {cx + rxb * 1.2 * flare, base - ryb * 0.9},
                   {cx + rxb * 1.5 * flare, base},
                   {cx - rxb * 1.5 * flare, base},
                   {cx - rxb * 1.2 * flare, base - ryb * 0.9}}),
          0);
    // A high collar stands behind the head.
    const double hy = base - 2 * ryb * 0.92 - 12.5 * s * hf * 0.5;
    for (int side = -1; side <= 1; side += 2)
      paint(c,
            polygon({{cx + p.head_dx + side * 4 * s, hy + 10 * s},
                     {cx + p.head_dx + side * 21 * s, hy - 6 * s},
                     {cx + p.head_dx + side * 19 * s, hy + 12 * s}}),
            0);
  }
  // Tails come out low on the right and curl up.
  const double tbx = cx + rxb * 0.75, tby = base - 3.0 * s;
  // The second tail goes first so that it lies behind the main one. It swings the opposite way and
  // leans 0.5 radians further left, which keeps the two apart.
  if (k.twin_tails)
    draw_tail(c, k, tbx - 1, tby, s * 0.9, -p.tail_swing, -0.5);
  draw_tail(c, k, tbx, tby, s, p.tail_swing, 0.0);

  // Body: a pear, with haunches at its sides.
  paint(c, unite({ellipse(cx, bcy, rxb, ryb), ellipse(cx, base - ryb * 0.5, rxb * 1.12, ryb * 0.5)}), 0);
  for (int side = -1; side <= 1; side += 2)
    paint(c, ellipse(cx + side * rxb * 0.72, base - ryb * 0.42, rxb * 0.45, ryb * 0.42), 0,
          ellipse(cx, base - ryb * 0.5, rxb * 1.2, ryb * 0.62));
  if (k.body_stripes)
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 3; ++i) {
        const double y = bcy - ryb * 0.35 + i * ryb * 0.28;
        const double x0 = cx + side * rxb * 0.98, x1 = cx + side * rxb * 0.62;
        line(c, x0, y, x1, y + ryb * 0.08);
      }
  if (k.chest_fluff) { // a V of fur down the chest
    const double top = bcy - ryb * 0.55, w = rxb * 0.28;
    for (int i = 0; i < 3; ++i) {
      const double y = top + i * ryb * 0.16;
      line(c, cx - w + i * 0.8, y, cx, y + ryb * 0.12);
      line(c, cx + w - i * 0.8, y, cx, y + ryb * 0.12);
    }
  }
  // Clipped to a body ellipse 1.2 pixels smaller, so the patch doesn't run over the body's
  // outline.
  if (k.patch) // calico patch on the flank
    solid(c,
          intersect(ellipse(cx - rxb * 0.55, bcy + ryb * 0.05, rxb * 0.32, ryb * 0.22),
                    ellipse(cx, bcy, rxb - 1.2, ryb - 1.2)),
          1);

  // Neck wear sits on the chest under the head.
  const double neck = hcy + hry * 0.9;
  if (k.collar || k.scarf) {
    const double w = rxb * (k.scarf ? 0.85 : 0.7), d = (k.scarf ? 5.0 : 3.2) * s + 1;
    // The band is a crescent: an ellipse minus a similar one 0.9 d higher. At the middle it runs
    // from neck + 0.1 d to neck + d. If both flags are set, the scarf's size and fill win.
    paint(c,
          subtract(ellipse(hcx, neck - d * 0.6, w, d * 1.6), ellipse(hcx, neck - d * 1.5, w * 1.02, d * 1.6)),
          k.scarf ? 0 : 1);
    if (k.scarf_stripes)
      for (int i = -2; i <= 2; ++i)
        line(c, hcx + i * w * 0.3, neck - d * 0.2, hcx + i * w * 0.3 + 1, neck + d * 0.9);
    if (k.scarf) {
      // Only the lower outer corner follows tail_swing, so the loose end flaps while its top stays
      // fixed to the scarf.
      paint(c,
            polygon({{hcx + w * 0.35, neck + d * 0.3},
                     {hcx + w * 0.75, neck + d * 0.2},
                     {hcx + w * 0.9 + 2 * p.tail_swing, neck + d * 2.6},
                     {hcx + w * 0.45, neck + d * 2.4}}),
            0);
    }
    if (k.bell) {
      const double br = std::max(1.8, 2.4 * s);
      paint(c, ellipse(hcx, neck + d * 0.9 + br * 0.6, br, br), 1);
      c.set(static_cast<int>(hcx), static_cast<int>(neck + d * 0.9 + br), 0);
    }
  }
  if (k.cape_clasp)
    star(c, hcx, neck + 4 * s, 3.2 * s, 1.4 * s, 0, 1);

  // Front legs, unless raised (raised paws are drawn over the head later).
  const double lr = std::max(1.6, 3.0 * s), pr = std::max(1.8, 2.7 * s);
  auto leg_x = [&](int side) { return cx + side * rxb * 0.34; };
  const double shoulder = bcy + ryb * 0.15;
  for (int side = -1; side <= 1; side += 2) {
    // The same test decides near the end which paws are drawn raised. Keep the two in step, or a
    // leg is drawn twice or not at all.
    const bool up = p.paw_up == 3 || (p.paw_up == 1 && side < 0) || (p.paw_up == 2 && side > 0);
    if (up)
      continue;
    const double lx = leg_x(side);
    paint(c, capsule(lx, shoulder, lx, base - pr, lr), 0);
    paint(c, ellipse(lx + side * 0.5, base - pr, pr * 1.45, pr), k.socks ? 1 : 0);
    // Toe lines need room: with the level scales pr first reaches 2.2 at level 19, although the
    // flag is set from level 5.
    if (k.toes && pr >= 2.2) {
      // The opposite of the paw's fill, so the toes show on both plain and socked paws.
      const uint8_t ink = k.socks ? 0 : 1;
      line(c, lx - pr * 0.45 + side * 0.5, base - pr * 0.9, lx - pr * 0.45 + side * 0.5, base - 1, ink);
      line(c, lx + pr * 0.45 + side * 0.5, base - pr * 0.9, lx + pr * 0.45 + side * 0.5, base - 1, ink);
    }
  }

  // Head: ruff, ears, face.
  if (k.mane) {
    Pts ruff;
    // Twenty points 18 degrees apart alternate between a long and a short radius, giving ten
    // spikes.
    for (int i = 0; i < 20; ++i) {
      const double a = i * M_PI / 10 + M_PI / 20;
      const double r = i % 2 == 0 ? 1.28 : 1.12;
      ruff.emplace_back(hcx + hrx * r * std::cos(a), hcy + hry * 0.15 + hry * r * 1.05 * std::sin(a));
    }
    paint(c, polygon(rotate_all(ruff, hcx, hcy, tilt)), 0);
  }
  for (int side = -1; side <= 1; side += 2) {
    const double apex_h = hry * (1.15 + 0.55 * k.ear_point);
    Pts ear = {{hcx + side * hrx * 0.12, hcy - hry * 0.6},
               {hcx + side * hrx * 0.98, hcy - hry * 0.15},
               {hcx + side * hrx * (0.78 - 0.08 * k.ear_point), hcy - apex_h}};
    double twitch = (p.ear_twitch == 1 && side < 0) ? -0.35 : 0.0;
    // The left ear flicks about its outer base corner, roughly 20 degrees, so that corner stays on
    // the head. The head's tilt is applied afterwards to the whole ear.
    ear = rotate_all(ear, ear[1].first, ear[1].second, twitch * -side);
    ear = rotate_all(ear, hcx, hcy, tilt);
    Inside shape = polygon(ear);
    // Holds up to level 8, where ear_point is 0.46. The added ellipse is centred on the corners
    // weighted 1:2:3 towards the apex, which blunts the tip.
    if (k.ear_point < 0.5) // kitten ears are rounded
      shape = unite({shape, ellipse((ear[0].first + ear[1].first * 2 + ear[2].first * 3) / 6,
                                    (ear[0].second + ear[1].second * 2 + ear[2].second * 3) / 6, hrx * 0.28,
                                    hry * 0.4, side * 0.5 + tilt)});
    paint(c, shape, 0);
    if (k.inner_ears) {
      const double mx = (ear[0].first + ear[1].first) / 2, my = (ear[0].second + ear[1].second) / 2;
      line(c, mx + (ear[2].first - mx) * 0.2, my + (ear[2].second - my) * 0.2,
           mx + (ear[2].first - mx) * 0.75, my + (ear[2].second - my) * 0.75);
    }
    if (k.ear_tufts) {
      line(c, ear[2].first, ear[2].second, ear[2].first + side * 1.5, ear[2].second - 3.5 * s);
      line(c, ear[2].first, ear[2].second, ear[2].first - side * 1.0, ear[2].second - 3.0 * s);
    }
  }
  Inside head =
      unite({ellipse(hcx, hcy, hrx, hry, tilt), ellipse(hcx, hcy + hry * 0.3, hrx * 1.08, hry * 0.66, tilt)});
  if (k.cheek_fluff)
    for (int side = -1; side <= 1; side += 2) {
      Pts tuft = {{hcx + side * hrx * 0.95, hcy + hry * 0.05},
                  {hcx + side * hrx * 1.3, hcy + hry * 0.45},
                  {hcx + side * hrx * 1.0, hcy + hry * 0.5},
                  {hcx + side * hrx * 1.2, hcy + hry * 0.8},
                  {hcx + side * hrx * 0.8, hcy + hry * 0.8}};
      head = unite({head, polygon(rotate_all(tuft, hcx, hcy, tilt))});
    }
  paint(c, head, 0);
  // Converts an offset from the head's centre into a screen position with the tilt applied. Face
  // features are placed through it so that they stay put on a tilted head.
  auto at = [&](double dx, double dy) { return rotate({hcx + dx, hcy + dy}, hcx, hcy, tilt); };
  if (k.patch) {
    const auto pc = at(hrx * 0.62, -hry * 0.82);
    solid(c,
          intersect(ellipse(pc.first, pc.second, hrx * 0.36, hry * 0.28, 0.4),
                    ellipse(hcx, hcy, hrx - 1.2, hry - 1.2, tilt)),
          1);
  }
  if (k.forehead_stripes)
    for (int i = 0; i < k.forehead_stripe_count; ++i) {
      // Centres the stripes on the forehead: three give steps of -1, 0 and 1, one gives 0. The
      // spacing never drops below 2 pixels, so neighbouring stripes don't merge.
      const double off = (i - (k.forehead_stripe_count - 1) / 2.0) * std::max(2.0, 3.0 * s * hf);
      const auto a = at(off, -hry * 0.9), b = at(off * 0.8, -hry * 0.55);
      line(c, a.first, a.second, b.first, b.second);
    }
  if (k.head_curl) { // a kitten's tuft: three short hairs fanning out of the crown
    const auto root = at(0, -hry + 0.5);
    for (int i = -1; i <= 1; ++i) {
      const auto tip = at(i * 2.2, -hry - 3.2 + std::abs(i) * 0.8);
      line(c, root.first, root.second, tip.first, tip.second);
    }
  }
  if (k.cheek_marks)
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 2; ++i) {
        const auto a = at(side * hrx * (0.78 + 0.1 * i), hry * (0.05 + 0.18 * i));
        const auto b = at(side * hrx * (0.98), hry * (0.0 + 0.18 * i));
        line(c, a.first, a.second, b.first, b.second);
      }
  if (k.forehead_star) {
    const auto st = at(0, -hry * 0.58);
    star(c, st.first, st.second, 3.2 * s, 1.4 * s, tilt, 1);
  }
  // Eyes: bigger for kittens.
  const double erx = std::max(2.3, hrx * 0.2), ery = erx * 1.2;
  for (int side = -1; side <= 1; side += 2) {
    const auto e = at(side * hrx * 0.42, hry * 0.02);
    draw_eye(c, e.first, e.second, erx, ery, p);
    if (k.brows) {
      const auto b0 = at(side * hrx * 0.25, -hry * 0.3), b1 = at(side * hrx * 0.6, -hry * 0.38);
      line(c, b0.first, b0.second, b1.first, b1.second);
    }
  }
  // Nose and mouth.
  const auto nose = at(0, hry * 0.36);
  const double nw = std::max(1.2, 1.9 * s * hf);
  solid(c,
        polygon({{nose.first - nw, nose.second - nw * 0.6},
                 {nose.first + nw, nose.second - nw * 0.6},
                 {nose.first, nose.second + nw * 0.6}}),
        1);
  const double mw = std::max(1.5, 2.8 * s * hf);
  if (p.mouth == 0) {
    line(c, nose.first, nose.second + nw * 0.6, nose.first, nose.second + nw * 0.6 + 1);
    arc(c, nose.first - mw * 0.5, nose.second + nw * 0.6 + 1, mw * 0.5, mw * 0.45, 0.1 * M_PI, 0.95 * M_PI);
    arc(c, nose.first + mw * 0.5, nose.second + nw * 0.6 + 1, mw * 0.5, mw * 0.45, 0.05 * M_PI, 0.9 * M_PI);
  } else {
    const double open = p.mouth == 2 ? 1.4 : 1.0;
    paint(c, ellipse(nose.first, nose.second + nw + mw * 0.7 * open, mw * 0.75, mw * 0.7 * open, tilt), 0);
    // The tongue is left out of small mouths. At level 1 mw is about 2.23, so singing shows none,
    // while a yawn multiplies it by 1.4 to 3.13 and does.
    if (mw * open > 2.5) // tongue
      solid(c, ellipse(nose.first, nose.second + nw + mw * 1.05 * open, mw * 0.35, mw * 0.25), 1);
  }
  // Whiskers reach past the cheeks.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < k.whiskers; ++i) {
      // Centres the whiskers about 0: three give -1, 0 and 1, two give -0.5 and 0.5. The outer
      // ends use a larger factor than the roots, so they fan out.
      const double spread = (i - (k.whiskers - 1) / 2.0);
      const auto a = at(side * hrx * 0.5, hry * (0.42 + 0.12 * spread));
      const auto b = at(side * hrx * 1.45, hry * (0.3 + 0.3 * spread));
      line(c, a.first, a.second, b.first, b.second);
    }
  if (k.crown) {
    const auto cb = at(0, -hry * 0.98);
    const double w = hrx * 0.6, h = 11.0 * s;
    Pts crown = {{cb.first - w, cb.second},
                 {cb.first - w * 1.1, cb.second - h},
                 {cb.first - w * 0.5, cb.second - h * 0.55},
                 {cb.first, cb.second - h * 1.15},
                 {cb.first + w * 0.5, cb.second - h * 0.55},
                 {cb.first + w * 1.1, cb.second - h},
                 {cb.first + w, cb.second}};
    // The crown's base point is already tilted with the head, so the outline only needs turning
    // about that point.
    paint(c, polygon(rotate_all(crown, cb.first, cb.second, tilt)), 1);
    for (int i = -1; i <= 1; ++i)
      solid(c, ellipse(cb.first + i * w * 0.55, cb.second - h * 0.3, 1.3, 1.3), 0);
    line(c, cb.first - w * 0.95, cb.second - h * 0.1 - 1, cb.first + w * 0.95, cb.second - h * 0.1 - 1, 0);
  }
  // Raised paws wave beside the head.
  for (int side = -1; side <= 1; side += 2) {
    const bool up = p.paw_up == 3 || (p.paw_up == 1 && side < 0) || (p.paw_up == 2 && side > 0);
    if (!up)
      continue;
    // From the body's side, out and up past the cheek, so the face stays clear.
    const double sx = cx + side * rxb * 0.78, sy = bcy - ryb * 0.45;
    // With both arms up the paws end higher, above the head's centre, and further out; a single
    // waving paw stops beside the cheek.
    const bool both = p.paw_up == 3;
    const double ex = hcx + side * (hrx * (both ? 1.1 : 1.0) + 3.0 * s);
    const double ey = both ? hcy - hry * 0.45 : hcy + hry * 0.75;
    paint(c, unite({capsule(sx, sy, ex, ey, lr), ellipse(ex, ey, pr * 1.2, pr * 1.2)}), 0);
  }
  // Notes float up beside a singing cat.
  for (int i = 0; i < p.notes; ++i) {
    // Each note runs 0.37 of a cycle ahead of the one before and wraps to the start. At phase 0.8
    // the first three are at 0.8, 0.17 and 0.54, so they rise at staggered heights.
    const double ph = std::fmod(p.note_phase + i * 0.37, 1.0);
    const int side = i % 2 == 0 ? 1 : -1;
    const double nx = cx + side * (hrx + 9 + 5 * ph) - (side < 0 ? 7 : 0);
    const double ny = hcy - hry * 0.2 - 16 * ph;
    music_note(c, static_cast<int>(nx), static_cast<int>(ny), 7, i == 2);
  }
  if (k.sparkles) {
    const double ph = p.note_phase;
    const double pts[4][2] = {{-1.15, -0.2}, {1.2, 0.15}, {-0.9, 0.75}, {1.0, -0.85}};
    for (int i = 0; i < 4; ++i) {
      // Neighbouring sparkles have opposite sizes and swap at each quarter of the phase. At 0.3
      // the step is 1, so the first is large and the second small.
      const int r = ((i + static_cast<int>(ph * 4)) % 2) ? 3 : 1;
      sparkle(c, static_cast<int>(cx + pts[i][0] * 34 * s), static_cast<int>(bcy + pts[i][1] * 30 * s), r);
    }
  }
}

} // namespace pet_art
