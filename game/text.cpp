// Text drawing: glyph cells, titles, list rows and the blinking prompts. Thread: game only.
#include <cstdint>
#include <cstring>

#include "game/frame.h"

namespace zib {

TextCursorPos TextCursor = {0, 0};
int32_t BlinkCounter = 0;

namespace {

// Cells are opaque: the clear bits of a glyph darken the frame (the reverse in inverse mode).
// The whole cell lies in the frame (draw_text sees to it) and every pixel of it is written, so
// a column of the cell is written a band byte at a time: its own rows replaced, the rest kept.
void draw_glyph_cell(const FontRecord& font, unsigned char ch, int mode) {
  const uint16_t* rows = font.rows + (ch - 32) * font.height;
  if (font.height > 56) { // taller than a column word holds with its shift: pixel by pixel
    for (int r = 0; r < font.height; ++r)
      for (int c = 0; c < font.width; ++c) {
        const bool bit = (rows[r] & (0x8000u >> c)) != 0;
        if (bit == (mode != 0))
          set_pixel(TextCursor.x + c, TextCursor.y + r);
        else
          clear_pixel(TextCursor.x + c, TextCursor.y + r);
      }
    return;
  }
  const int shift = TextCursor.y % 8;
  const uint64_t cell = ((uint64_t{1} << font.height) - 1) << shift;
  for (int c = 0; c < font.width; ++c) {
    uint64_t lit = 0;
    for (int r = 0; r < font.height; ++r) {
      const bool bit = (rows[r] & (0x8000u >> c)) != 0;
      if (bit == (mode != 0))
        lit |= uint64_t{1} << r;
    }
    lit <<= shift;
    uint8_t* byte = WorkFrame + TextCursor.x + c + (TextCursor.y / 8) * FrameSize;
    for (uint64_t rowsLeft = cell; rowsLeft != 0; rowsLeft >>= 8, lit >>= 8, byte += FrameSize)
      *byte = static_cast<uint8_t>((*byte & ~rowsLeft) | lit);
  }
}

constexpr int ListTop = 24;
constexpr int ListPitch = 12;
constexpr int MaxUnderline = 19;

} // namespace

char draw_text(const char* text, const FontRecord& font, int mode) {
  for (; *text; ++text) {
    const unsigned char ch = static_cast<unsigned char>(*text);
    // A glyph that does not fit whole is never drawn, nor anything after it.
    if (ch < 32 || ch > 126 || TextCursor.x + font.width > FrameSize ||
        TextCursor.y + font.height > FrameSize)
      return *text;
    draw_glyph_cell(font, ch, mode);
    TextCursor.x = static_cast<uint16_t>(TextCursor.x + font.width);
  }
  return 0;
}

void draw_string(int x, int y, const char* text, const FontRecord& font) {
  TextCursor.x = static_cast<uint16_t>(x);
  TextCursor.y = static_cast<uint16_t>(y);
  draw_text(text, font, 1);
}

void draw_title(const char* text) { draw_string(0, 0, text, Font7x10); }

void draw_list_row(int i, const char* label, const char* value, bool selected) {
  const int y = ListTop + ListPitch * i;
  const int valueX = value ? FrameSize - Font7x10.width * static_cast<int>(std::strlen(value)) : 0;
  if (selected) {
    // Drawn one row low, so only the underscores' bottom row shows below the opaque text.
    char underline[MaxUnderline + 1];
    size_t n = std::strlen(value ? value : label);
    if (n > MaxUnderline)
      n = MaxUnderline;
    std::memset(underline, '_', n);
    underline[n] = 0;
    draw_string(valueX, y + 1, underline);
  }
  draw_string(0, y, label);
  if (value)
    draw_string(valueX, y, value);
}

void draw_blinking_text(uint8_t x, uint8_t y, const char* text) {
  if (BlinkCounter < 2)
    draw_string(x, y, text);
  if (++BlinkCounter >= 4)
    BlinkCounter = 0;
}

void blink_hold_menu_hint() { draw_blinking_text(4, 118, "HOLD MENU TO EXIT"); }

} // namespace zib
