#pragma once
// Plain value types of the graphics context: rectangles in design coordinates, colours,
// fill patterns, mouse modifiers and cursors.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace iplug::igraphics {

struct IRECT {
  float L = 0.0f, T = 0.0f, R = 0.0f, B = 0.0f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return (L + R) * 0.5f; }
  constexpr float MH() const { return (T + B) * 0.5f; }
  constexpr bool Empty() const { return !(R > L && B > T); }
  // Half-open on the right and bottom, so neighbouring controls never share a point.
  constexpr bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  constexpr bool Intersects(const IRECT& o) const {
    return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
  }
  IRECT Union(const IRECT& o) const {
    if (Empty())
      return o;
    if (o.Empty())
      return *this;
    return {std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B)};
  }
  constexpr IRECT GetPadded(float p) const { return {L - p, T - p, R + p, B + p}; }
  constexpr bool operator==(const IRECT&) const = default;
};

// Channels 0..255 in the order alpha, red, green, blue.
struct IColor {
  int A = 255, R = 0, G = 0, B = 0;
  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  constexpr bool operator==(const IColor&) const = default;
};

inline constexpr IColor COLOR_BLACK{255, 0, 0, 0};
inline constexpr IColor COLOR_WHITE{255, 255, 255, 255};
inline constexpr IColor COLOR_TRANSPARENT{0, 0, 0, 0};

struct IColorStop {
  IColor color;
  float offset = 0.0f;
};

// A solid colour or a linear gradient; fixed storage so building one never allocates.
struct IPattern {
  static constexpr int MaxStops = 8;
  enum class Kind { Solid, Linear };

  Kind kind = Kind::Solid;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f; // gradient axis, design coordinates
  std::array<IColorStop, MaxStops> stops{};
  int nStops = 0;

  IPattern() = default;
  IPattern(const IColor& color) : nStops(1) { stops[0] = {color, 0.0f}; } // NOLINT: implicit on purpose

  static IPattern CreateLinearGradient(float fromX, float fromY, float toX, float toY,
                                       std::initializer_list<IColorStop> colorStops) {
    IPattern p;
    p.kind = Kind::Linear;
    p.x1 = fromX;
    p.y1 = fromY;
    p.x2 = toX;
    p.y2 = toY;
    for (const IColorStop& s : colorStops) {
      if (p.nStops == MaxStops)
        break;
      p.stops[p.nStops++] = s;
    }
    return p;
  }
};

struct IMouseMod {
  bool L = false, R = false, S = false, C = false, A = false;
};

enum class ECursor { ARROW, HAND };

} // namespace iplug::igraphics

namespace iplug {

// A key as the window reports it: the Windows virtual-key code of the key (letters 'A'..'Z'
// whatever the case, 37..40 arrows, 27 Escape, 32 Space, ...), its text and the modifiers.
struct IKeyPress {
  char utf8[5] = {};
  int VK = 0;
  bool S = false, C = false, A = false;

  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool shift = false, bool ctrl = false, bool alt = false)
      : VK(vk), S(shift), C(ctrl), A(alt) {
    for (int i = 0; text && i < 4 && text[i]; ++i)
      utf8[i] = text[i];
  }
};

// Windows virtual-key codes the framework's windows produce.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                     Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
                     Right = 39, Down = 40, Delete = 46, F1 = 112;
} // namespace vk

} // namespace iplug
