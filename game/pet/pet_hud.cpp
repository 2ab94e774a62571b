// The pet screen's HUD: level label, XP bar with its marker and notch, hardcore bar, the
// "XP: LIVE ONLY" notice, the multiplier banners and the HUD's two-phase blink.
// Thread: game only.
#include "game/pet/pet_hud.h"
#include "game/frame.h"
#include "game/game_settings.h"
#include "game/pet_art.h"
#include "game/pet_progress.h"

namespace zib {

namespace {

constexpr int GlyphLetterA = 10;
constexpr int GlyphBang = 36;

// Glyph8x8 index of a digit, capital letter or '!'; -1 for anything else (a gap).
int glyph_index(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'Z')
    return GlyphLetterA + (c - 'A');
  if (c == '!')
    return GlyphBang;
  return -1;
}

// Lettering of the pet screen: 8 x 8 glyphs that light their pixels and darken nothing.
void draw_glyphs(int x, int y, const char* text) {
  for (; *text; ++text, x += 8) {
    const int g = glyph_index(*text);
    if (g >= 0)
      draw_bitmap(Glyph8x8[g], 8, 8, x, y);
  }
}

void draw_digit(int x, int y, int digit) { draw_bitmap(Glyph8x8[digit], 8, 8, x, y); }

} // namespace

void draw_level_label() {
  draw_glyphs(0, 7, "LVL");
  draw_digit(24, 7, pet.level / 10);
  draw_digit(32, 7, pet.level % 10);
}

void draw_xp_bar() {
  draw_bitmap(XpBarFrame, 80, 8, 48, 8);
  float fill = 80.0f;
  if (pet.level < MaxLevel) {
    // No lettering below level 30: rows 18..25 are the level overlay's.
    fill = static_cast<float>(pet.xp) / static_cast<float>(level_xp_threshold(pet.level)) * 80.0f;
    if (fill > 80.0f)
      fill = 80.0f;
  } else {
    draw_glyphs(48, 18, "COMPLETED!");
  }
  const int end = static_cast<int>(fill) + 48;
  for (int x = 48; x <= end && x < FrameSize; ++x)
    for (int y = 10; y <= 15; ++y)
      set_pixel(x, y);
  const int m = static_cast<int>(fill + 44.0f);
  draw_bitmap(XpMarker[pet.hud_phase], 20, 20, m, 1);
  // A jagged cut through the bar at the fill's end; column m + 4 is the fill's last column.
  static constexpr int Notch[8][2] = {{3, 8}, {3, 9}, {4, 10}, {5, 11}, {5, 12}, {4, 13}, {4, 14}, {4, 15}};
  for (const auto& p : Notch)
    if (m + p[0] < FrameSize)
      clear_pixel(m + p[0], p[1]);
}

void draw_hardcore_bar() {
  draw_bitmap(HudIcons[pet.hud_phase], 10, 10, 48, 28);
  for (int k = 0; k < 32; ++k)
    set_pixel(56 + 2 * k, 37);
  float r = 0.0f;
  if (pet.hardcore_total > 0)
    r = static_cast<float>(pet.hardcore_elapsed) / static_cast<float>(pet.hardcore_total);
  const int x = static_cast<int>(118.0f - 70.0f * r);
  // Clipped by hand: the pixel rule would wrap a position left of -128 back onto the display.
  if (x > -10 && x < FrameSize)
    draw_bitmap(HudIcons[2 + pet.hud_phase], 10, 10, x, 28);
  draw_glyphs(0, 28, "HCMODE");
}

void live_only_notice_step() {
  pet.overlay_suppressed = settings.overlay_allowed && pet.not_live_frames >= 1 &&
                           (pet.not_live_frames / 8) % 2 == 1 && pet.level < MaxLevel;
  if (pet.overlay_suppressed)
    draw_string(50, 21, "XP: LIVE ONLY", Font6x8);
}

void multiplier_banner_step() {
  if (pet.level >= MaxLevel)
    return;
  const int m = pet.multiplier;
  if ((m != 2 && m != 4 && m != 8) || m == pet.announced_multiplier)
    return;
  if (pet.banner_count % 2 == 1) {
    const int banner = m == 2 ? 0 : m == 4 ? 1 : 2;
    draw_bitmap(MultiplierBanners[banner], 91, 42, 18, 43);
  }
  pet.banner_count += 1;
  if (pet.banner_count >= 9) {
    pet.announced_multiplier = m;
    pet.banner_count = 0;
  }
}

void hud_phase_step() {
  pet.hud_phase_count += 1;
  if (pet.hud_phase_count >= 3) {
    pet.hud_phase_count = 0;
    pet.hud_phase = 1 - pet.hud_phase;
  }
}

} // namespace zib
