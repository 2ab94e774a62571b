#pragma once
// The 128 x 128 one-bit frame and every drawing rule the screens share.
// Pixel (x, y) is bit y % 8 of byte x + (y / 8) * 128; a set bit is lit.
// Thread: game only.
#include <cstdint>

namespace zib {

inline constexpr int FrameSize = 128;
inline constexpr int FrameBytes = 2048;

extern uint8_t WorkFrame[FrameBytes];
extern uint8_t PublishedFrame[FrameBytes];

struct FontRecord {
  uint8_t width;
  uint8_t height;
  const uint16_t* rows; // height words per glyph, characters 32..126; bit 15 is the leftmost column
};

extern const FontRecord Font7x10;
extern const FontRecord Font6x8;
// 37 glyphs of 8 x 8: digits 0..9, letters A..Z at 10..35, '!' at 36.
extern const uint8_t Glyph8x8[37][8];

struct TextCursorPos {
  uint16_t x;
  uint16_t y;
};
extern TextCursorPos TextCursor;
extern int32_t BlinkCounter;

void clear_frame();
void set_pixel(int x, int y);
void clear_pixel(int x, int y);
// Bitmaps are row-major, ceil(w / 8) bytes a row, bit 7 of a row's first byte leftmost.
void draw_bitmap(const uint8_t* bitmap, int w, int h, int x, int y);
void clear_bitmap(const uint8_t* mask, int w, int h, int x, int y);
// mode 1 normal, 0 inverse; returns the character it stopped at, or 0 when all was drawn.
char draw_text(const char* text, const FontRecord& font, int mode);
void draw_string(int x, int y, const char* text, const FontRecord& font = Font7x10);
void draw_title(const char* text);
void draw_list_row(int i, const char* label, const char* value, bool selected);
void draw_blinking_text(uint8_t x, uint8_t y, const char* text);
void blink_hold_menu_hint();

} // namespace zib
