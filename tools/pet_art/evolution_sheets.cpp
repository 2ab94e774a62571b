// The evolution sequences: each frame is a mask (pixels to darken) and an image (pixels to
// light) laid over the pet screen, so the pet underneath shows where the mask leaves it.
#include <algorithm>

#include "cat.h"
#include "sheets.h"

namespace pet_art {

namespace {

struct Layer {
  Canvas mask{128, 128};
  Canvas image{128, 128};
  // Draws `shape` opaquely: darkened under it, lit where the drawing is lit.
  void put(const Canvas& drawing, const Inside& area) {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if (area(x + 0.5, y + 0.5)) {
          mask.set(x, y, 1);
          image.set(x, y, drawing.get(x, y));
        }
  }
  void light(const Canvas& drawing) {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if (drawing.get(x, y))
          image.set(x, y, 1);
  }
};

constexpr double PetCx = 60, PetCy = 100; // middle of the pet on the screen

Inside everything() {
  return [](double, double) { return true; };
}

// "LEVEL UP!" on a dark plate across the top of the screen.
void level_up_plate(Layer& l, int y, bool flash) {
  Canvas d(128, 128);
  const int w = text_width("LEVEL UP!", 2);
  const int x = (128 - w) / 2;
  if (flash)
    solid(d,
          polygon({{x - 4.0, y - 4.0}, {x + w + 4.0, y - 4.0}, {x + w + 4.0, y + 17.0}, {x - 4.0, y + 17.0}}),
          1);
  text(d, x, y, "LEVEL UP!", 2, flash ? 0 : 1);
  line(d, x - 4, y + 18, x + w + 4, y + 18);
  l.put(d,
        polygon({{x - 5.0, y - 5.0}, {x + w + 5.0, y - 5.0}, {x + w + 5.0, y + 19.0}, {x - 5.0, y + 19.0}}));
}

Layer evolution_frame(int f) {
  Layer l;
  Canvas d(128, 128);
  if (f <= 12) {
    // Rings and sparks close in on the pet, then a glow swallows it.
    const double u = f / 12.0;
    for (int ring = 0; ring < 3; ++ring) {
      const double r = (1.0 - u) * 70 + ring * 14 * (1.0 - u) + 6;
      arc(d, PetCx, PetCy, r, r * 0.75, 0, 2 * M_PI);
    }
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4 + u * 1.5;
      const double r = 60 * (1.0 - u) + 10;
      sparkle(d, static_cast<int>(PetCx + r * std::cos(a)), static_cast<int>(PetCy + r * 0.7 * std::sin(a)),
              2 + (i + f) % 2);
    }
    l.light(d);
    if (f >= 6) {
      const double gr = (f - 5) * 5.5;
      Canvas g(128, 128);
      solid(g, ellipse(PetCx, PetCy, gr, gr * 0.85), 1);
      l.put(g, ellipse(PetCx, PetCy, gr + 2, gr * 0.85 + 2));
    }
    if (f == 12) { // the flash: the whole pet area lit, rays out to the edges
      Canvas g(128, 128);
      solid(g, ellipse(PetCx, PetCy, 48, 36), 1);
      for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        thick_line(g, PetCx, PetCy, PetCx + 90 * std::cos(a), PetCy + 90 * std::sin(a), 1.2);
      }
      l.put(g, everything());
    }
  } else {
    // The glow shrinks away from the new pet and sparks fly out.
    const double u = (f - 13) / 12.0;
    const double gr = std::max(0.0, 40 * (1.0 - u * 1.6));
    if (gr > 0) {
      Canvas g(128, 128);
      arc(g, PetCx, PetCy, gr + 6, (gr + 6) * 0.85, 0, 2 * M_PI);
      solid(g,
            subtract(ellipse(PetCx, PetCy, gr + 2, (gr + 2) * 0.85),
                     ellipse(PetCx, PetCy, gr - 3, (gr - 3) * 0.85)),
            1);
      l.light(g);
    }
    for (int i = 0; i < 10; ++i) {
      const double a = i * M_PI / 5 + 0.3;
      const double r = 20 + u * 60;
      const int x = static_cast<int>(PetCx + r * std::cos(a)),
                y = static_cast<int>(PetCy + r * 0.7 * std::sin(a));
      if (y > 40)
        sparkle(d, x, y, (i + f) % 3 + 1);
    }
    l.light(d);
    if (f >= 15)
      level_up_plate(l, 22, (f / 2) % 2 == 0);
  }
  return l;
}

// Final evolution: pillars of light, a pulsing star, a whiteout, then the final form revealed.
Layer final_evolution_frame(int f) {
  Layer l;
  Canvas d(128, 128);
  if (f <= 10) {
    const double u = f / 10.0;
    for (int i = -2; i <= 2; ++i) {
      const double x = PetCx + i * 22;
      const double top = 127 - u * (100 - std::abs(i) * 15);
      if (top < 127) {
        Canvas p(128, 128);
        solid(p, polygon({{x - 3.0, 127.0}, {x + 3.0, 127.0}, {x + 1.5, top}, {x - 1.5, top}}), 1);
        l.put(p, polygon({{x - 5.0, 128.0}, {x + 5.0, 128.0}, {x + 3.0, top - 1}, {x - 3.0, top - 1}}));
      }
    }
    for (int i = 0; i < f; ++i)
      sparkle(d, (i * 37 + 11) % 120 + 4, 120 - ((i * 23 + f * 9) % 80), 1 + i % 2);
    l.light(d);
  } else if (f <= 15) {
    const int pulse = f - 11; // 0..3, played twice; 15 rests at the largest
    const double r = 22 + (pulse % 4) * 5 + (f == 15 ? 4 : 0);
    Canvas s(128, 128);
    star(s, PetCx, 88, r, r * 0.45, pulse * 0.12, 0);
    star(s, PetCx, 88, r * 0.6, r * 0.27, -pulse * 0.12, 1);
    for (int i = 0; i < 12; ++i) {
      const double a = i * M_PI / 6 + pulse * 0.2;
      line(s, PetCx + (r + 4) * std::cos(a), 88 + (r + 4) * std::sin(a), PetCx + (r + 14) * std::cos(a),
           88 + (r + 14) * std::sin(a));
    }
    l.put(s, ellipse(PetCx, 88, r + 1, r + 1));
    l.light(s);
  } else if (f <= 21) {
    const double r = 20 + (f - 16) * 22.0;
    Canvas w(128, 128);
    solid(w, ellipse(PetCx, 88, r, r), 1);
    if (f == 21)
      w.fill(1);
    l.put(w, everything());
  } else {
    // The final form, crowned, on a dark screen.
    Canvas full(128, 128);
    CatLook look = look_for_level(30);
    look.scale = 1.25;
    look.sparkles = false;
    CatPose pose;
    pose.ground = true;
    pose.eyes = f >= 24 ? 2 : 0;
    pose.tail_swing = f % 2 ? 0.5 : -0.2;
    if (f == 22) {
      full.fill(1);
      solid(full, ellipse(64, 80, 40, 44), 0);
    }
    if (f == 23) {
      full.fill(1);
      solid(full, ellipse(64, 80, 70, 70), 0);
    }
    draw_cat(full, look, pose, 62, 124);
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3 + f * 0.3;
      sparkle(full, static_cast<int>(64 + 52 * std::cos(a)), static_cast<int>(78 + 40 * std::sin(a)),
              (i + f) % 2 ? 3 : 1);
    }
    if (f >= 24) {
      const bool flash = f % 2 == 0;
      const int w = text_width("FINAL FORM", 2);
      const int x = (128 - w) / 2;
      if (flash) {
        solid(full, polygon({{x - 3.0, 1.0}, {x + w + 3.0, 1.0}, {x + w + 3.0, 18.0}, {x - 3.0, 18.0}}), 1);
        text(full, x, 3, "FINAL FORM", 2, 0);
      } else {
        text_outlined(full, x, 3, "FINAL FORM", 2);
      }
    }
    l.put(full, everything());
  }
  return l;
}

std::vector<Canvas> layers(int count, Layer (*frame)(int), bool mask) {
  std::vector<Canvas> tiles;
  for (int f = 0; f < count; ++f) {
    Layer l = frame(f);
    tiles.push_back(mask ? l.mask : l.image);
  }
  return tiles;
}

} // namespace

Canvas evolution_mask_sheet() { return tile_sheet(layers(26, evolution_frame, true), 10); }
Canvas evolution_image_sheet() { return tile_sheet(layers(26, evolution_frame, false), 10); }
Canvas final_evolution_mask_sheet() { return tile_sheet(layers(28, final_evolution_frame, true), 10); }
Canvas final_evolution_image_sheet() { return tile_sheet(layers(28, final_evolution_frame, false), 10); }

} // namespace pet_art
