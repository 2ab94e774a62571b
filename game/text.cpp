// Text drawing: glyph cells, titles, list rows and the blinking prompts. Thread: game only.
#include <cstring>

#include "game/frame.h"

namespace zib {

TextCursorPos TextCursor = {0, 0};
int32_t BlinkCounter = 0;

namespace {

// Cells are opaque: the clear bits of a glyph darken the frame (the reverse in inverse mode).
void draw_glyph_cell(const FontRecord& font, unsigned char ch, int mode) {
  const uint16_t* rows = font.rows + (ch - 32) * font.height;
  for (int r = 0; r < font.height; ++r)
    for (int c = 0; c < font.width; ++c) {
      const bool bit = (rows[r] & (0x8000u >> c)) != 0;
      if (bit == (mode != 0))
        set_pixel(TextCursor.x + c, TextCursor.y + r);
      else
        clear_pixel(TextCursor.x + c, TextCursor.y + r);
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
