// The font tables as the game draws them: cell shapes, where ink may lie, and the converter
// that builds them from text art refusing broken art.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/frame.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace {

using namespace zib;

uint16_t row_of(const FontRecord& f, char ch, int r) { return f.rows[(ch - 32) * f.height + r]; }

bool has_ink(const FontRecord& f, char ch) {
  for (int r = 0; r < f.height; ++r)
    if (row_of(f, ch, r))
      return true;
  return false;
}

TEST(Fonts, CellsAreTheSizesTheScreensLayOutBy) {
  EXPECT_EQ(Font7x10.width, 7);
  EXPECT_EQ(Font7x10.height, 10);
  EXPECT_EQ(Font6x8.width, 6);
  EXPECT_EQ(Font6x8.height, 8);
}

TEST(Fonts, EveryPrintableCharacterButTheBlankHasInkInsideItsCell) {
  for (const FontRecord* f : {&Font7x10, &Font6x8}) {
    const uint16_t outside = static_cast<uint16_t>(0xffffu >> f->width);
    EXPECT_FALSE(has_ink(*f, ' '));
    for (int c = 33; c <= 126; ++c) {
      EXPECT_TRUE(has_ink(*f, static_cast<char>(c)))
          << f->width << "x" << f->height << " '" << char(c) << "'";
      for (int r = 0; r < f->height; ++r)
        EXPECT_EQ(row_of(*f, static_cast<char>(c), r) & outside, 0) << "'" << char(c) << "' row " << r;
    }
  }
}

TEST(Fonts, CapitalsAndDigitsOfTheMainFontStayAboveTheDescenderRows) {
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    EXPECT_EQ(row_of(Font7x10, c, 8), 0) << c;
    EXPECT_EQ(row_of(Font7x10, c, 9), 0) << c;
    EXPECT_NE(row_of(Font7x10, c, 0) | row_of(Font7x10, c, 7), 0) << c << " uses its full height";
  }
  for (char c : std::string("gjpqy"))
    EXPECT_NE(row_of(Font7x10, c, 8) | row_of(Font7x10, c, 9), 0) << c << " has a descender";
}

TEST(Fonts, UnderscoresLieWhereTheListRowsAndNoticeExpectThem) {
  for (int r = 0; r < 9; ++r)
    EXPECT_EQ(row_of(Font7x10, '_', r), 0);
  EXPECT_EQ(row_of(Font7x10, '_', 9), 0xfe00) << "all seven columns of row 9";
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(row_of(Font6x8, '_', r), r == 6 ? 0xf800 : 0) << "row " << r;
}

TEST(Fonts, SmallFontKeepsItsGlyphsInTheLeftFiveColumns) {
  for (int c = 32; c <= 126; ++c)
    for (int r = 0; r < 8; ++r)
      EXPECT_EQ(row_of(Font6x8, static_cast<char>(c), r) & 0x0400, 0) << "'" << char(c) << "'";
}

TEST(Fonts, BoldGlyphsAreDistinctAndInked) {
  for (int i = 0; i < 37; ++i) {
    int ink = 0;
    for (int r = 0; r < 8; ++r)
      ink += __builtin_popcount(Glyph8x8[i][r]);
    EXPECT_GT(ink, 8) << i;
    for (int j = 0; j < i; ++j)
      EXPECT_NE(0, std::memcmp(Glyph8x8[i], Glyph8x8[j], 8)) << i << " and " << j;
  }
  // '!' is a stem and a dot: its row 5 is blank, row 6 is not.
  EXPECT_EQ(Glyph8x8[36][5], 0);
  EXPECT_NE(Glyph8x8[36][6], 0);
}

// The converter is a real program of the build; run it on broken art.
class FontConverter : public ::testing::Test {
protected:
  std::filesystem::path dir;
  void SetUp() override { dir = folder.path; }

  // The converter's exit code; its messages go to a file of the test's folder.
  int convert(const std::string& art, const std::string& chars) {
    std::ofstream(dir / "art.txt") << art;
    zib::test::ChildProcess converter;
    if (!converter.Start({ZIB_FONT_TO_TABLE, (dir / "out.cpp").string(), "glyphs", "Test", "3", "2",
                          (dir / "art.txt").string(), chars},
                         {}, -1, (dir / "messages.txt").string()))
      return -1;
    return converter.ExitCode();
  }

private:
  zib::test::TempFolder folder;
};

TEST_F(FontConverter, WritesTheTableForGoodArt) {
  EXPECT_EQ(convert("// two glyphs\n:A\n#.#\n.#.\n\n:B\r\n###\r\n...\r\n", "AB"), 0);
  std::ifstream in(dir / "out.cpp");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("0xa0, 0x40,"), std::string::npos) << text;
  EXPECT_NE(text.find("0xe0, 0x00,"), std::string::npos) << text;
}

TEST_F(FontConverter, RefusesBrokenArtAndLeavesNoTable) {
  const std::string broken[] = {
      ":A\n#.#\n",                    // too few rows
      ":A\n#.##\n.#.\n",              // a row too wide
      ":A\n#x#\n.#.\n",               // a stray character
      ":A\n#.#\n.#.\n:A\n###\n###\n", // given twice
      ":A\n#.#\n.#.\n",               // B missing
      "A\n#.#\n.#.\n",                // no header
  };
  for (const std::string& art : broken) {
    std::filesystem::remove(dir / "out.cpp");
    EXPECT_EQ(convert(art, "AB"), 1) << art;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << art;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp.tmp")) << art;
  }
}

} // namespace
