#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frame.h"

namespace {

using namespace zib;

bool lit(int x, int y) { return (WorkFrame[x + (y / 8) * 128] >> (y % 8)) & 1; }

int lit_count() {
  int n = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      n += lit(x, y);
  return n;
}

class FrameDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    clear_frame();
    BlinkCounter = 0;
  }
};

TEST_F(FrameDrawing, PixelLayoutIsBandsOfEightRows) {
  struct Case {
    int x, y, byte, bit;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{127, 127, 2047, 7}, Case{5, 9, 133, 1}}) {
    clear_frame();
    set_pixel(c.x, c.y);
    EXPECT_EQ(WorkFrame[c.byte], 1 << c.bit) << c.x << "," << c.y;
    EXPECT_EQ(lit_count(), 1);
    clear_pixel(c.x, c.y);
    EXPECT_EQ(WorkFrame[c.byte], 0);
  }
}

TEST_F(FrameDrawing, PixelsOutsideTheDisplayAreSkipped) {
  set_pixel(130, 5);
  set_pixel(5, 200);
  set_pixel(128, 0);
  set_pixel(0, 128);
  EXPECT_EQ(lit_count(), 0);
  // Positions wrap at 256: 257 is column 1.
  set_pixel(257, 3);
  EXPECT_TRUE(lit(1, 3));
  EXPECT_EQ(lit_count(), 1);
}

TEST_F(FrameDrawing, SpriteLeftOfTheDisplayShowsItsRightPart) {
  uint8_t solid[32 * 4];
  std::memset(solid, 0xff, sizeof solid);
  draw_bitmap(solid, 32, 32, 250, 10); // 6 pixels left of the display
  EXPECT_EQ(lit_count(), 26 * 32);
  EXPECT_TRUE(lit(0, 10));
  EXPECT_TRUE(lit(25, 41));
  EXPECT_FALSE(lit(26, 10));
  EXPECT_FALSE(lit(0, 42));
}

TEST_F(FrameDrawing, BitmapRowsArePaddedToWholeBytesAndPaddingIsIgnored) {
  // 29 pixels wide: 4 bytes a row, bits 29..31 must not draw.
  uint8_t bits[4 * 2];
  std::memset(bits, 0, sizeof bits);
  bits[0] = 0x80;     // row 0, column 0
  bits[3] = 0x0f;     // row 0, columns 28..31: only 28 counts
  bits[4 + 1] = 0x01; // row 1, column 15
  draw_bitmap(bits, 29, 2, 10, 20);
  EXPECT_TRUE(lit(10, 20));
  EXPECT_TRUE(lit(38, 20));
  EXPECT_FALSE(lit(39, 20));
  EXPECT_TRUE(lit(25, 21));
  EXPECT_EQ(lit_count(), 3);
}

TEST_F(FrameDrawing, MaskDarkensOnlyUnderItsSetBits) {
  uint8_t solid[8];
  std::memset(solid, 0xff, sizeof solid);
  draw_bitmap(solid, 8, 8, 0, 0);
  const uint8_t mask[2] = {0x81, 0x00}; // 8 x 2: corners of row 0
  clear_bitmap(mask, 8, 2, 0, 0);
  EXPECT_FALSE(lit(0, 0));
  EXPECT_FALSE(lit(7, 0));
  EXPECT_TRUE(lit(1, 0));
  EXPECT_TRUE(lit(0, 1));
  EXPECT_EQ(lit_count(), 62);
}

// The bitmap rule written out pixel by pixel, every bit of every row tested in order, on a copy
// of the frame.
void LiteralPutBitmap(uint8_t* frame, const uint8_t* bitmap, int w, int h, int x, int y, bool on) {
  const int stride = (w + 7) / 8;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (!(bitmap[r * stride + c / 8] & (0x80u >> (c % 8))))
        continue;
      const uint8_t ux = static_cast<uint8_t>(x + c), uy = static_cast<uint8_t>(y + r);
      if (ux >= 128 || uy >= 128)
        continue;
      uint8_t& byte = frame[ux + (uy / 8) * 128];
      const uint8_t bit = static_cast<uint8_t>(1u << (uy % 8));
      byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
    }
}

TEST_F(FrameDrawing, BitmapsDrawAndClearExactlyAsThePixelByPixelRule) {
  uint32_t state = 12345u; // a fixed sequence: every run draws the same cases
  auto next = [&state] { return state = state * 1664525u + 1013904223u, state >> 8; };
  uint8_t expected[sizeof WorkFrame];
  std::vector<uint8_t> bitmap;
  for (int round = 0; round < 4000; ++round) {
    if (round % 50 == 0) { // a fresh, half-lit frame now and then
      for (uint8_t& b : WorkFrame)
        b = static_cast<uint8_t>(next());
      std::memcpy(expected, WorkFrame, sizeof expected);
    }
    const int w = static_cast<int>(next() % 41) - 2; // -2..38: no pixel, partial and whole bytes
    const int h = static_cast<int>(next() % 20) - 1;
    const int x = static_cast<int>(next() % 400) - 200; // wraps, left of, inside and past the display
    const int y = static_cast<int>(next() % 400) - 200;
    const int stride = w > 0 ? (w + 7) / 8 : 0;
    bitmap.assign(static_cast<size_t>(stride * (h > 0 ? h : 0)) + 1, 0);
    const unsigned density = next() % 4; // empty, sparse, dense and full bytes
    for (uint8_t& b : bitmap)
      b = density == 0   ? 0
          : density == 3 ? 0xff
                         : static_cast<uint8_t>(next() & (density == 1 ? next() : 0xff));
    const bool on = next() % 3 != 0;
    if (on)
      draw_bitmap(bitmap.data(), w, h, x, y);
    else
      clear_bitmap(bitmap.data(), w, h, x, y);
    LiteralPutBitmap(expected, bitmap.data(), w, h, x, y, on);
    ASSERT_EQ(std::memcmp(WorkFrame, expected, sizeof expected), 0)
        << "round " << round << ": " << w << "x" << h << " at " << x << "," << y
        << (on ? " drawn" : " cleared");
  }
}

// The text rule written out pixel by pixel: glyph after glyph while it is printable and fits
// whole, every pixel of its cell set or cleared.
char LiteralDrawText(uint8_t* frame, const char* text, const FontRecord& font, int mode, int& x, int y) {
  for (; *text; ++text) {
    const unsigned char ch = static_cast<unsigned char>(*text);
    if (ch < 32 || ch > 126 || x + font.width > 128 || y + font.height > 128)
      return *text;
    for (int r = 0; r < font.height; ++r)
      for (int c = 0; c < font.width; ++c) {
        const bool on = ((font.rows[(ch - 32) * font.height + r] & (0x8000u >> c)) != 0) == (mode != 0);
        uint8_t& byte = frame[x + c + ((y + r) / 8) * 128];
        const uint8_t bit = static_cast<uint8_t>(1u << ((y + r) % 8));
        byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
      }
    x += font.width;
  }
  return 0;
}

TEST_F(FrameDrawing, TextDrawsExactlyAsThePixelByPixelRule) {
  uint32_t state = 777u;
  auto next = [&state] { return state = state * 1664525u + 1013904223u, state >> 8; };
  // Beside the two fonts, made-up ones: the widest glyph word, the tallest cell written a column
  // word at a time, and one taller than that.
  std::vector<uint16_t> rows(95 * 64);
  for (uint16_t& r : rows)
    r = static_cast<uint16_t>(next());
  const FontRecord fonts[] = {
      Font7x10, Font6x8, {16, 20, rows.data()}, {5, 56, rows.data()}, {3, 57, rows.data()}};
  uint8_t expected[sizeof WorkFrame];
  for (int round = 0; round < 3000; ++round) {
    if (round % 40 == 0) {
      for (uint8_t& b : WorkFrame)
        b = static_cast<uint8_t>(next());
      std::memcpy(expected, WorkFrame, sizeof expected);
    }
    const FontRecord& font = fonts[next() % 5];
    char text[12] = {};
    const int length = static_cast<int>(next() % 11);
    for (int i = 0; i < length; ++i)
      text[i] =
          static_cast<char>(next() % 16 == 0 ? next() % 256 : 32 + next() % 95); // now and then unprintable
    const int mode = static_cast<int>(next() % 2);
    const int x = static_cast<int>(next() % 140), y = static_cast<int>(next() % 140);
    TextCursor = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    int literalX = x;
    const char stopped = LiteralDrawText(expected, text, font, mode, literalX, y);
    ASSERT_EQ(draw_text(text, font, mode), stopped) << "round " << round;
    ASSERT_EQ(TextCursor.x, literalX) << "round " << round;
    ASSERT_EQ(TextCursor.y, y) << "round " << round;
    ASSERT_EQ(std::memcmp(WorkFrame, expected, sizeof expected), 0)
        << "round " << round << ": font " << int(font.width) << "x" << int(font.height) << " at " << x << ","
        << y << " mode " << mode;
  }
}

TEST_F(FrameDrawing, TextStopsAtTheFirstGlyphThatDoesNotFit) {
  TextCursor = {60, 0};
  EXPECT_EQ(draw_text("ABCDEFGHIJK", Font7x10, 1), 'J');
  EXPECT_EQ(TextCursor.x, 60 + 9 * 7); // the 9th glyph ends at 123
  TextCursor = {122, 0};
  EXPECT_EQ(draw_text("A", Font7x10, 1), 'A');
  for (int x = 122; x < 128; ++x)
    for (int y = 0; y < 10; ++y)
      EXPECT_FALSE(lit(x, y)) << x << "," << y;
  // The bottom edge stops text too: a 10-row cell at y = 119 would end at 129.
  TextCursor = {0, 119};
  EXPECT_EQ(draw_text("A", Font7x10, 1), 'A');
  TextCursor = {0, 118};
  EXPECT_EQ(draw_text("A", Font7x10, 1), 0);
}

TEST_F(FrameDrawing, TextStopsAtCharactersOutsideThePrintableRange) {
  const char text[] = {'A', 'B', static_cast<char>(127), 'C', 0};
  TextCursor = {0, 0};
  EXPECT_EQ(static_cast<unsigned char>(draw_text(text, Font7x10, 1)), 127);
  EXPECT_EQ(TextCursor.x, 14);
  const char high[] = {'A', static_cast<char>(0xC3), 0};
  TextCursor = {0, 20};
  EXPECT_EQ(static_cast<unsigned char>(draw_text(high, Font7x10, 1)), 0xC3);
  TextCursor = {0, 40};
  EXPECT_EQ(draw_text("A\nB", Font7x10, 1), '\n');
}

TEST_F(FrameDrawing, TextCellsAreOpaqueAndInverseModeSwapsThem) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      set_pixel(x, y);
  draw_string(0, 0, " ");
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_FALSE(lit(x, y));
  EXPECT_TRUE(lit(7, 0));
  EXPECT_TRUE(lit(0, 10));

  clear_frame();
  TextCursor = {0, 0};
  draw_text(" ", Font7x10, 0);
  EXPECT_EQ(lit_count(), 70);
}

TEST_F(FrameDrawing, GlyphBitsMapToCellColumnsFromBitFifteen) {
  draw_string(0, 0, "_");
  for (int x = 0; x < 7; ++x)
    EXPECT_TRUE(lit(x, 9)) << x;
  EXPECT_EQ(lit_count(), 7);
  clear_frame();
  draw_string(0, 0, "_", Font6x8);
  EXPECT_TRUE(lit(0, 6));
  EXPECT_FALSE(lit(5, 6));
  EXPECT_FALSE(lit(0, 7));
}

TEST_F(FrameDrawing, BlinkingTextShowsTwoFramesInFour) {
  const bool expected[] = {true, true, false, false, true, true, false, false};
  for (bool shown : expected) {
    clear_frame();
    draw_blinking_text(0, 0, "A");
    EXPECT_EQ(lit_count() > 0, shown);
  }
  // The hint shares the counter: one blinking text then one hint use frames 1 and 2.
  BlinkCounter = 0;
  clear_frame();
  draw_blinking_text(0, 0, "A");
  blink_hold_menu_hint();
  EXPECT_EQ(BlinkCounter, 2);
  EXPECT_TRUE(lit_count() > 0);
  clear_frame();
  blink_hold_menu_hint();
  EXPECT_EQ(lit_count(), 0);
}

TEST_F(FrameDrawing, SelectedListRowUnderlinesTheLabelWithoutValue) {
  draw_list_row(2, "ARCADE", nullptr, true);
  // Underline from x = 0 to 41 (six cells) on row 58, nothing past it.
  for (int x = 0; x < 42; ++x)
    EXPECT_TRUE(lit(x, 58)) << x;
  EXPECT_FALSE(lit(42, 58));
  EXPECT_FALSE(lit(0, 59));
  // The label sits at y = 48: its first rows hold ink, nothing above.
  bool ink = false;
  for (int x = 0; x < 7; ++x)
    ink = ink || lit(x, 48);
  EXPECT_TRUE(ink);
  for (int x = 0; x < 128; ++x)
    EXPECT_FALSE(lit(x, 47));
}

TEST_F(FrameDrawing, SelectedListRowWithValueUnderlinesTheRightAlignedValue) {
  draw_list_row(0, "BRIGHTNESS:", "HI", true);
  for (int x = 114; x < 128; ++x)
    EXPECT_TRUE(lit(x, 34)) << x;
  for (int x = 0; x < 114; ++x)
    EXPECT_FALSE(lit(x, 34)) << x;
  // Unselected: no underline at all.
  clear_frame();
  draw_list_row(0, "BRIGHTNESS:", "HI", false);
  for (int x = 0; x < 128; ++x)
    EXPECT_FALSE(lit(x, 34));
}

} // namespace
