// Draws the pedal faces (CLASSIC, CALICO, GUITAR) at 1x and 2x into PNG files with alpha.
// Run by hand when the art changes: skin_art OUTPUT_FOLDER. The results are committed in resources/.
//
// Everything is drawn in the editor's 296 x 711 design coordinates; the 2x faces only scale the
// context. The display window, the button places and the body outline are the editor's own
// rectangles, so the art lines up with the controls drawn over it.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double Width = 296.0;
constexpr double Height = 711.0;
constexpr double BodyBottom = 710.6874;
constexpr double BodyRadius = 16.667961;
constexpr double Pi = 3.14159265358979323846;

struct Rect {
  double l, t, r, b;
  double W() const { return r - l; }
  double H() const { return b - t; }
  double Cx() const { return (l + r) / 2; }
  double Cy() const { return (t + b) / 2; }
};

const Rect Display{40.318447, 81.70097, 255.68155, 296.92038};
const Rect MenuButton{132, 376.27185, 164, 408.27185};
const Rect AButton{74.14563, 390.19028, 124.14563, 440.19028};
const Rect BButton{171.27962, 390.19028, 221.27962, 440.19028};

struct Rgb {
  double r, g, b;
};
Rgb Byte(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
void Set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
void Stop(cairo_pattern_t* p, double at, Rgb c, double a = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

// Deterministic noise, so the committed faces can be drawn again byte for byte.
struct Random {
  uint32_t state;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xffffff) / double(0x1000000);
  }
  double Range(double a, double b) { return a + (b - a) * Next(); }
};

void RoundedRect(cairo_t* cr, Rect r, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.r - radius, r.t + radius, radius, -Pi / 2, 0);
  cairo_arc(cr, r.r - radius, r.b - radius, radius, 0, Pi / 2);
  cairo_arc(cr, r.l + radius, r.b - radius, radius, Pi / 2, Pi);
  cairo_arc(cr, r.l + radius, r.t + radius, radius, Pi, 3 * Pi / 2);
  cairo_close_path(cr);
}

Rect Grow(Rect r, double d) { return {r.l - d, r.t - d, r.r + d, r.b + d}; }

void Circle(cairo_t* cr, double x, double y, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * Pi);
}

enum class Weight { Regular, Bold, Black };

void Font(cairo_t* cr, double size, Weight w, bool italic = false) {
  const char* family = w == Weight::Black ? "Roboto Black" : "Roboto";
  cairo_select_font_face(cr, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         w == Weight::Regular ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// Text centred on x with its baseline at y; letter spacing in design pixels.
void CentredText(cairo_t* cr, const std::string& text, double x, double y, double spacing = 0) {
  double total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.substr(i, 1).c_str(), &e);
    total += e.x_advance + (i + 1 < text.size() ? spacing : 0);
  }
  if (spacing == 0) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - e.x_advance / 2, y);
    cairo_show_text(cr, text.c_str());
    return;
  }
  double pen = x - total / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    cairo_text_extents_t e;
    std::string ch = text.substr(i, 1);
    cairo_text_extents(cr, ch.c_str(), &e);
    cairo_move_to(cr, pen, y);
    cairo_show_text(cr, ch.c_str());
    pen += e.x_advance + spacing;
  }
}

// Printed ink: drawn twice, a faint light offset below (the paint's edge catching light) and the ink.
void PrintText(cairo_t* cr, const std::string& text, double x, double y, double spacing, Rgb ink, Rgb glint,
               double glintAlpha) {
  Set(cr, glint, glintAlpha);
  CentredText(cr, text, x, y + 0.6, spacing);
  Set(cr, ink);
  CentredText(cr, text, x, y, spacing);
}

struct Palette {
  Rgb ink;   // printed labels
  Rgb glint; // light edge under printed labels
  double glintAlpha;
  Rgb accent;     // logo and pin stripe
  Rgb bevelLight; // upper-left edge highlight
  Rgb bevelDark;  // lower-right edge shade
};

// Body shading shared by every skin: light from the upper left, a rolled edge, a soft vignette.
void ShadeBody(cairo_t* cr, const Palette& p) {
  Rect body{0, 0, Width, BodyBottom};
  cairo_save(cr);
  RoundedRect(cr, body, BodyRadius);
  cairo_clip(cr);

  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, Width * 0.6, BodyBottom);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(light, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.18);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);

  // Rolled edge: bands of light and shade just inside the outline.
  for (int i = 0; i < 7; ++i) {
    double inset = 1.0 + i;
    double a = 0.22 * (1.0 - i / 7.0);
    Rect r = Grow(body, -inset);
    cairo_set_line_width(cr, 1.2);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, Width, BodyBottom);
    Stop(edge, 0, p.bevelLight, a * 1.6);
    Stop(edge, 0.5, p.bevelLight, a * 0.2);
    Stop(edge, 1, p.bevelDark, a * 1.8);
    cairo_set_source(cr, edge);
    RoundedRect(cr, r, BodyRadius - inset);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
  }
  cairo_restore(cr);
}

void Screw(cairo_t* cr, double x, double y, double angle) {
  // Countersink shadow, head, cross slot.
  Circle(cr, x, y + 0.8, 6.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_pattern_t* head = cairo_pattern_create_radial(x - 2, y - 2, 0.5, x, y, 6);
  cairo_pattern_add_color_stop_rgb(head, 0, 0.96, 0.96, 0.97);
  cairo_pattern_add_color_stop_rgb(head, 0.6, 0.70, 0.71, 0.74);
  cairo_pattern_add_color_stop_rgb(head, 1, 0.42, 0.43, 0.46);
  Circle(cr, x, y, 6);
  cairo_set_source(cr, head);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(head);
  cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 0.9);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 2; ++k) {
    cairo_move_to(cr, -3.6, 0);
    cairo_line_to(cr, 3.6, 0);
    cairo_rotate(cr, Pi / 2);
  }
  cairo_set_source_rgba(cr, 0.16, 0.16, 0.18, 0.95);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  cairo_move_to(cr, -3.2, 0.7);
  cairo_line_to(cr, 3.2, 0.7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Screws(cairo_t* cr) {
  Screw(cr, 22, 22, 0.3);
  Screw(cr, Width - 22, 22, 1.1);
  Screw(cr, 22, BodyBottom - 22, 0.7);
  Screw(cr, Width - 22, BodyBottom - 22, 0.1);
}

// The display window: a recessed black glass bezel with a brushed rim.
void DisplayBezel(cairo_t* cr) {
  Rect outer = Grow(Display, 17);
  // Drop into the body: shadow below, light catch above.
  RoundedRect(cr, Grow(outer, 1.5), 9.5);
  cairo_pattern_t* lip = cairo_pattern_create_linear(0, outer.t, 0, outer.b);
  cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(lip, 1, 1, 1, 1, 0.35);
  cairo_set_source(cr, lip);
  cairo_fill(cr);
  cairo_pattern_destroy(lip);

  cairo_pattern_t* rim = cairo_pattern_create_linear(outer.l, outer.t, outer.r, outer.b);
  cairo_pattern_add_color_stop_rgb(rim, 0, 0.80, 0.81, 0.83);
  cairo_pattern_add_color_stop_rgb(rim, 0.35, 0.55, 0.56, 0.59);
  cairo_pattern_add_color_stop_rgb(rim, 0.7, 0.72, 0.73, 0.76);
  cairo_pattern_add_color_stop_rgb(rim, 1, 0.36, 0.37, 0.40);
  RoundedRect(cr, outer, 8);
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);

  Rect glass = Grow(Display, 11);
  RoundedRect(cr, Grow(glass, 1), 5);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 1);
  cairo_fill(cr);
  RoundedRect(cr, glass, 4);
  cairo_set_source_rgb(cr, 10 / 255.0, 11 / 255.0, 13 / 255.0);
  cairo_fill(cr);
  // Glass reflection across the black surround, above and beside the panel.
  cairo_save(cr);
  RoundedRect(cr, glass, 4);
  cairo_clip(cr);
  cairo_move_to(cr, glass.l, glass.t);
  cairo_line_to(cr, glass.l + glass.W() * 0.55, glass.t);
  cairo_line_to(cr, glass.l, glass.t + glass.H() * 0.45);
  cairo_close_path(cr);
  cairo_pattern_t* sheen = cairo_pattern_create_linear(glass.l, glass.t, glass.l + 60, glass.t + 60);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.14);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  cairo_restore(cr);
  // The panel itself sits behind the display control; keep it the dark panel colour.
  cairo_rectangle(cr, Display.l - 1, Display.t - 1, Display.W() + 2, Display.H() + 2);
  cairo_set_source_rgb(cr, 4 / 255.0, 6 / 255.0, 9 / 255.0);
  cairo_fill(cr);
  // Four tiny rim screws.
  for (double x : {outer.l + 6.5, outer.r - 6.5})
    for (double y : {outer.t + 6.5, outer.b - 6.5}) {
      Circle(cr, x, y, 2.2);
      cairo_set_source_rgb(cr, 0.25, 0.26, 0.28);
      cairo_fill(cr);
      Circle(cr, x - 0.5, y - 0.5, 1.2);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
      cairo_fill(cr);
    }
}

// A socket under a push button: the cap is drawn by the editor on top of it.
void ButtonWell(cairo_t* cr, Rect b) {
  double r = b.W() / 2 + 5;
  Circle(cr, b.Cx(), b.Cy(), r + 1.2);
  cairo_pattern_t* lip = cairo_pattern_create_linear(0, b.t - 6, 0, b.b + 6);
  cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.40);
  cairo_pattern_add_color_stop_rgba(lip, 1, 1, 1, 1, 0.45);
  cairo_set_source(cr, lip);
  cairo_fill(cr);
  cairo_pattern_destroy(lip);
  Circle(cr, b.Cx(), b.Cy(), r);
  cairo_pattern_t* well = cairo_pattern_create_radial(b.Cx(), b.Cy() + 3, r * 0.5, b.Cx(), b.Cy(), r);
  cairo_pattern_add_color_stop_rgb(well, 0, 0.07, 0.07, 0.08);
  cairo_pattern_add_color_stop_rgb(well, 1, 0.20, 0.20, 0.22);
  cairo_set_source(cr, well);
  cairo_fill(cr);
  cairo_pattern_destroy(well);
}

// The stomp switch: a hex nut around a chrome plunger.
void Footswitch(cairo_t* cr, double x, double y) {
  Circle(cr, x + 1.5, y + 4, 36);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
  cairo_fill(cr);
  // Washer.
  Circle(cr, x, y, 35);
  cairo_pattern_t* washer = cairo_pattern_create_linear(x - 35, y - 35, x + 35, y + 35);
  cairo_pattern_add_color_stop_rgb(washer, 0, 0.88, 0.89, 0.90);
  cairo_pattern_add_color_stop_rgb(washer, 0.5, 0.60, 0.61, 0.63);
  cairo_pattern_add_color_stop_rgb(washer, 1, 0.40, 0.41, 0.43);
  cairo_set_source(cr, washer);
  cairo_fill(cr);
  cairo_pattern_destroy(washer);
  // Hex nut.
  cairo_new_path(cr);
  for (int k = 0; k < 6; ++k) {
    double a = Pi / 6 + k * Pi / 3;
    cairo_line_to(cr, x + 29 * std::cos(a), y + 29 * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_pattern_t* nut = cairo_pattern_create_linear(x - 25, y - 25, x + 25, y + 25);
  cairo_pattern_add_color_stop_rgb(nut, 0, 0.93, 0.93, 0.95);
  cairo_pattern_add_color_stop_rgb(nut, 0.45, 0.66, 0.67, 0.70);
  cairo_pattern_add_color_stop_rgb(nut, 0.55, 0.52, 0.53, 0.56);
  cairo_pattern_add_color_stop_rgb(nut, 1, 0.78, 0.79, 0.81);
  cairo_set_source(cr, nut);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(nut);
  cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // Threaded bushing and the plunger dome.
  Circle(cr, x, y, 21);
  cairo_set_source_rgb(cr, 0.32, 0.33, 0.35);
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k) {
    Circle(cr, x, y, 20 - k * 1.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
  }
  cairo_pattern_t* dome = cairo_pattern_create_radial(x - 5, y - 6, 1, x, y, 16);
  cairo_pattern_add_color_stop_rgb(dome, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(dome, 0.35, 0.82, 0.83, 0.86);
  cairo_pattern_add_color_stop_rgb(dome, 0.85, 0.45, 0.46, 0.50);
  cairo_pattern_add_color_stop_rgb(dome, 1, 0.30, 0.31, 0.34);
  Circle(cr, x, y, 16);
  cairo_set_source(cr, dome);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
}

// Jack markings at the top edge: OUTPUT on the left, INPUT on the right, as on a pedal's sides.
void JackMarks(cairo_t* cr, const Palette& p) {
  Font(cr, 7.5, Weight::Bold);
  PrintText(cr, "OUTPUT", 64, 40, 1.2, p.ink, p.glint, p.glintAlpha);
  PrintText(cr, "INPUT", Width - 64, 40, 1.2, p.ink, p.glint, p.glintAlpha);
  Set(cr, p.ink);
  cairo_set_line_width(cr, 1.2);
  // Arrows pointing out of the left side and into the right side.
  cairo_move_to(cr, 50, 48);
  cairo_line_to(cr, 82, 48);
  cairo_stroke(cr);
  cairo_move_to(cr, 46, 48);
  cairo_line_to(cr, 51, 45.2);
  cairo_line_to(cr, 51, 50.8);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, Width - 82, 48);
  cairo_line_to(cr, Width - 50, 48);
  cairo_stroke(cr);
  cairo_move_to(cr, Width - 82 - 4, 48);
  cairo_line_to(cr, Width - 81, 45.2);
  cairo_line_to(cr, Width - 81, 50.8);
  cairo_close_path(cr);
  cairo_fill(cr);
  Font(cr, 6.5, Weight::Bold);
  PrintText(cr, "DC 9V", Width / 2, 30, 1.0, p.ink, p.glint, p.glintAlpha);
  // Polarity mark under DC 9V: centre negative.
  Circle(cr, Width / 2, 42, 3.2);
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  Circle(cr, Width / 2, 42, 1.0);
  cairo_fill(cr);
}

void ButtonLabels(cairo_t* cr, const Palette& p) {
  Font(cr, 9, Weight::Bold);
  PrintText(cr, "MENU", MenuButton.Cx(), MenuButton.t - 9.5, 1.6, p.ink, p.glint, p.glintAlpha);
  Font(cr, 13, Weight::Bold);
  PrintText(cr, "A", AButton.Cx(), AButton.b + 23, 0, p.ink, p.glint, p.glintAlpha);
  PrintText(cr, "B", BButton.Cx(), BButton.b + 23, 0, p.ink, p.glint, p.glintAlpha);
}

void Logo(cairo_t* cr, const Palette& p, double y) {
  Font(cr, 78, Weight::Black, true);
  cairo_set_source_rgba(cr, p.glint.r, p.glint.g, p.glint.b, p.glintAlpha);
  CentredText(cr, "Zib", Width / 2, y + 1.0);
  Set(cr, p.accent);
  CentredText(cr, "Zib", Width / 2, y);
  Font(cr, 8, Weight::Bold);
  PrintText(cr, "PET  BUFFER", Width / 2, y + 22, 2.6, p.ink, p.glint, p.glintAlpha);
}

void Maker(cairo_t* cr, const Palette& p) {
  Font(cr, 11, Weight::Bold);
  PrintText(cr, "BRIMVALE", Width / 2, BodyBottom - 18.5, 3.2, p.ink, p.glint, p.glintAlpha);
}

// A printed frame line tying the controls into one panel.
void PinStripe(cairo_t* cr, const Palette& p, double alpha) {
  Set(cr, p.accent, alpha);
  cairo_set_line_width(cr, 1.0);
  RoundedRect(cr, Rect{34, 64, Width - 34, 470}, 10);
  cairo_stroke(cr);
}

void Outline(cairo_t* cr) {
  RoundedRect(cr, Rect{0.5, 0.5, Width - 0.5, BodyBottom - 0.5}, BodyRadius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// Paint with a speckle of tiny dots, the look of powder coat.
void Speckle(cairo_t* cr, uint32_t seed, int count, double alpha) {
  Random rnd{seed};
  for (int i = 0; i < count; ++i) {
    double x = rnd.Range(0, Width), y = rnd.Range(0, BodyBottom);
    double v = rnd.Next();
    cairo_set_source_rgba(cr, v, v, v, alpha);
    cairo_rectangle(cr, x, y, 0.6, 0.6);
    cairo_fill(cr);
  }
}

void BodyClip(cairo_t* cr) {
  RoundedRect(cr, Rect{0, 0, Width, BodyBottom}, BodyRadius);
  cairo_clip(cr);
}

// Common furniture over a skin's paint.
void Furniture(cairo_t* cr, const Palette& p, double stripeAlpha, double logoY) {
  ShadeBody(cr, p);
  PinStripe(cr, p, stripeAlpha);
  JackMarks(cr, p);
  DisplayBezel(cr);
  ButtonWell(cr, MenuButton);
  ButtonWell(cr, AButton);
  ButtonWell(cr, BButton);
  ButtonLabels(cr, p);
  Logo(cr, p, logoY);
  Footswitch(cr, Width / 2, 612);
  Maker(cr, p);
  Screws(cr);
  Outline(cr);
}

void Classic(cairo_t* cr) {
  cairo_save(cr);
  BodyClip(cr);
  Set(cr, Byte(233, 226, 210));
  cairo_paint(cr);
  Speckle(cr, 12345, 9000, 0.10);
  cairo_restore(cr);
  Palette p{Byte(38, 40, 46),  Byte(255, 255, 255), 0.55,
            Byte(31, 96, 140), Byte(255, 255, 255), Byte(60, 50, 35)};
  Furniture(cr, p, 0.85, 530);
}

// An organic blob for the calico coat: a closed curve through jittered points around a centre.
void Blob(cairo_t* cr, Random& rnd, double cx, double cy, double rx, double ry, int points) {
  double xs[24], ys[24];
  for (int i = 0; i < points; ++i) {
    double a = 2 * Pi * i / points;
    double k = rnd.Range(0.72, 1.18);
    xs[i] = cx + std::cos(a) * rx * k;
    ys[i] = cy + std::sin(a) * ry * k;
  }
  cairo_new_path(cr);
  // Closed Catmull-Rom through the points, as cubic Beziers.
  for (int i = 0; i < points; ++i) {
    int i0 = (i + points - 1) % points, i2 = (i + 1) % points, i3 = (i + 2) % points;
    if (i == 0)
      cairo_move_to(cr, xs[i], ys[i]);
    cairo_curve_to(cr, xs[i] + (xs[i2] - xs[i0]) / 6, ys[i] + (ys[i2] - ys[i0]) / 6,
                   xs[i2] - (xs[i3] - xs[i]) / 6, ys[i2] - (ys[i3] - ys[i]) / 6, xs[i2], ys[i2]);
  }
  cairo_close_path(cr);
}

// Soft-edged patch: the blob drawn in rings of falling alpha, then fur strands along its edge.
void Patch(cairo_t* cr, uint32_t seed, double cx, double cy, double rx, double ry, Rgb c) {
  Random shape{seed};
  for (int ring = 0; ring < 4; ++ring) {
    Random again = shape;
    double grow = 1.0 + (3 - ring) * 0.035;
    Blob(cr, again, cx, cy, rx * grow, ry * grow, 11);
    Set(cr, c, ring == 3 ? 1.0 : 0.18);
    cairo_fill(cr);
  }
  Random fur{seed * 7 + 1};
  cairo_set_line_width(cr, 0.7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 260; ++i) {
    double a = fur.Range(0, 2 * Pi);
    double k = fur.Range(0.85, 1.12);
    double x = cx + std::cos(a) * rx * k, y = cy + std::sin(a) * ry * k;
    double len = fur.Range(2, 5);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(a + 0.5) * len, y + std::sin(a + 0.5) * len + 1.5);
    Set(cr, c, 0.35);
    cairo_stroke(cr);
  }
}

void PawPrint(cairo_t* cr, double x, double y, double size, double angle, Rgb c, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  Set(cr, c, alpha);
  cairo_save(cr);
  cairo_scale(cr, 1.15, 1.0);
  Circle(cr, 0, 1.2, 2.3);
  cairo_restore(cr);
  cairo_fill(cr);
  const double toes[4][2] = {{-2.6, -1.6}, {-0.9, -3.3}, {0.9, -3.3}, {2.6, -1.6}};
  for (auto& t : toes) {
    Circle(cr, t[0], t[1], 0.95);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Calico(cairo_t* cr) {
  cairo_save(cr);
  BodyClip(cr);
  Set(cr, Byte(247, 243, 236));
  cairo_paint(cr);
  const Rgb ginger = Byte(214, 126, 52), black = Byte(36, 32, 31);
  // Patches sit where no printing is: the sides, behind the display bezel, the corners.
  Patch(cr, 11, -5, 190, 48, 120, ginger);
  Patch(cr, 23, 255, 205, 75, 95, black);
  Patch(cr, 29, 150, 330, 58, 22, ginger);
  Patch(cr, 37, 300, 400, 30, 70, ginger);
  Patch(cr, 41, -10, 430, 34, 55, black);
  Patch(cr, 53, 300, 560, 45, 60, black);
  Patch(cr, 61, 10, 610, 55, 75, ginger);
  Patch(cr, 83, 285, 700, 45, 28, ginger);
  Patch(cr, 71, 20, 720, 40, 20, black);
  // Fine fur grain over everything.
  Random grain{99};
  cairo_set_line_width(cr, 0.35);
  for (int i = 0; i < 5000; ++i) {
    double x = grain.Range(0, Width), y = grain.Range(0, BodyBottom);
    double v = grain.Next();
    cairo_set_source_rgba(cr, v, v, v, 0.07);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + grain.Range(-0.8, 0.8), y + grain.Range(1.5, 3.5));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  Palette p{Byte(44, 38, 36),  Byte(255, 255, 255), 0.6,
            Byte(196, 96, 30), Byte(255, 255, 255), Byte(70, 50, 30)};
  Furniture(cr, p, 0.0, 534);
  PawPrint(cr, 62, 508, 2.2, -0.5, Byte(44, 38, 36), 0.85);
  PawPrint(cr, Width - 62, 500, 2.2, 0.45, Byte(44, 38, 36), 0.85);
  PawPrint(cr, 52, 466, 1.4, -0.3, Byte(196, 96, 30), 0.7);
  PawPrint(cr, Width - 52, 466, 1.4, 0.3, Byte(196, 96, 30), 0.7);
}

void Guitar(cairo_t* cr) {
  cairo_save(cr);
  BodyClip(cr);
  // Sunburst: amber heart, red-brown ring, near-black edge.
  cairo_pattern_t* burst = cairo_pattern_create_radial(Width / 2, 420, 30, Width / 2, 400, 430);
  cairo_pattern_add_color_stop_rgb(burst, 0, 0.95, 0.70, 0.30);
  cairo_pattern_add_color_stop_rgb(burst, 0.35, 0.86, 0.52, 0.16);
  cairo_pattern_add_color_stop_rgb(burst, 0.62, 0.52, 0.20, 0.07);
  cairo_pattern_add_color_stop_rgb(burst, 0.85, 0.18, 0.07, 0.03);
  cairo_pattern_add_color_stop_rgb(burst, 1, 0.07, 0.03, 0.02);
  cairo_set_source(cr, burst);
  cairo_paint(cr);
  cairo_pattern_destroy(burst);
  // Wood grain: long wavering lines running the length of the body.
  Random grain{4242};
  for (int i = 0; i < 220; ++i) {
    double x = grain.Range(-20, Width + 20);
    double phase = grain.Range(0, 2 * Pi), amp = grain.Range(1.5, 6), freq = grain.Range(0.004, 0.012);
    double dark = grain.Next() < 0.7;
    cairo_move_to(cr, x + amp * std::sin(phase), 0);
    for (double y = 8; y <= BodyBottom + 8; y += 8)
      cairo_line_to(cr, x + amp * std::sin(phase + y * freq) + 2 * std::sin(y * 0.031 + i), y);
    if (dark)
      cairo_set_source_rgba(cr, 0.2, 0.08, 0.02, grain.Range(0.05, 0.16));
    else
      cairo_set_source_rgba(cr, 1, 0.85, 0.55, grain.Range(0.04, 0.10));
    cairo_set_line_width(cr, grain.Range(0.4, 1.6));
    cairo_stroke(cr);
  }
  // Clear-coat gloss: a long soft highlight down the left.
  cairo_pattern_t* gloss = cairo_pattern_create_linear(20, 0, 110, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(gloss, 0.5, 1, 1, 1, 0.10);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
  cairo_rectangle(cr, 0, 0, Width, BodyBottom);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  // Pickguard under the lower half: black with a white-black-white edge, like a real one.
  auto guard = [&](double inset) {
    cairo_new_path(cr);
    cairo_move_to(cr, 40 + inset, 486 + inset);
    cairo_curve_to(cr, 110, 472 + inset, 190, 472 + inset, Width - 40 - inset, 486 + inset);
    cairo_curve_to(cr, Width - 22 - inset, 560, Width - 30 - inset, 630, Width - 60 - inset, 660 - inset);
    cairo_curve_to(cr, 200, 672 - inset, 96, 672 - inset, 60 + inset, 660 - inset);
    cairo_curve_to(cr, 30 + inset, 630, 22 + inset, 560, 40 + inset, 486 + inset);
    cairo_close_path(cr);
  };
  guard(-1.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  guard(0);
  cairo_set_source_rgb(cr, 0.93, 0.91, 0.86);
  cairo_fill(cr);
  guard(1.6);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  cairo_fill(cr);
  guard(2.4);
  cairo_pattern_t* guardPaint = cairo_pattern_create_linear(0, 460, 0, 690);
  cairo_pattern_add_color_stop_rgb(guardPaint, 0, 0.13, 0.13, 0.14);
  cairo_pattern_add_color_stop_rgb(guardPaint, 1, 0.05, 0.05, 0.06);
  cairo_set_source(cr, guardPaint);
  cairo_fill(cr);
  cairo_pattern_destroy(guardPaint);
  // Pickguard screws.
  for (auto xy :
       {std::pair{52.0, 504.0}, {Width - 52, 504}, {62, 644}, {Width - 62, 644}, {Width / 2, 660}}) {
    Circle(cr, xy.first, xy.second, 2.6);
    cairo_set_source_rgb(cr, 0.75, 0.76, 0.78);
    cairo_fill(cr);
    cairo_move_to(cr, xy.first - 1.8, xy.second);
    cairo_line_to(cr, xy.first + 1.8, xy.second);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // Cream binding around the edge.
  RoundedRect(cr, Rect{2.5, 2.5, Width - 2.5, BodyBottom - 2.5}, BodyRadius - 2.5);
  cairo_set_source_rgb(cr, 0.94, 0.90, 0.80);
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
  RoundedRect(cr, Rect{4.5, 4.5, Width - 4.5, BodyBottom - 4.5}, BodyRadius - 4.5);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.02, 0.9);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  Palette p{Byte(244, 232, 204), Byte(0, 0, 0), 0.5, Byte(226, 190, 110), Byte(255, 240, 210), Byte(0, 0, 0)};
  Furniture(cr, p, 0.0, 548);
}

bool Render(const std::function<void(cairo_t*)>& draw, int scale, const std::string& path) {
  int w = int(Width) * scale, h = scale == 1 ? int(Height) : int(Height) * 2 - 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // One uniform scale keeps circles round; the 2x face drops the last half row below the body.
  cairo_scale(cr, scale, scale);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok)
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const struct {
    const char* name;
    void (*draw)(cairo_t*);
  } skins[] = {{"face", Classic}, {"face-calico", Calico}, {"face-guitar", Guitar}};
  bool ok = true;
  for (const auto& s : skins) {
    ok = Render(s.draw, 1, dir + "/" + s.name + ".png") && ok;
    ok = Render(s.draw, 2, dir + "/" + s.name + "@2x.png") && ok;
  }
  // Cairo's font caches and the font configuration they hold are let go, so a leak checker
  // sees only leaks of this program's own.
  cairo_debug_reset_static_data();
  FcFini();
  return ok ? 0 : 1;
}
