// Build-time converter: the game's bitmap fonts, kept as text art, into C++ tables.
//
//   font_to_table OUT.cpp record NAME WIDTH HEIGHT FONT.txt
//       a FontRecord NAME for the characters 32..126: HEIGHT 16-bit words a glyph,
//       bit 15 the leftmost column
//   font_to_table OUT.cpp glyphs NAME WIDTH HEIGHT FONT.txt CHARS
//       `const uint8_t NAME[count][HEIGHT]` holding the glyphs of CHARS in that order,
//       one byte a row, bit 7 the leftmost column (WIDTH at most 8)
//
// Text art: lines starting with "//" and blank lines are ignored. A glyph starts with a line
// ':' followed by its character (":space" for the blank), then HEIGHT rows of exactly WIDTH
// characters, '#' for a lit pixel and '.' for a dark one. Every character asked for must be
// there exactly once; any fault names its line and fails the build.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "converter_output.h"

namespace {

using Glyph = std::vector<std::string>;

bool fail(const std::string& file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  return false;
}

bool read_glyphs(const std::string& path, int width, int height, std::map<char, Glyph>& glyphs) {
  std::ifstream in(path);
  if (!in)
    return fail(path, 0, "cannot open");
  std::string text;
  int number = 0;
  Glyph* current = nullptr;
  int currentLine = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    if (text.empty() || text.rfind("//", 0) == 0)
      continue;
    if (current && static_cast<int>(current->size()) < height) {
      if (static_cast<int>(text.size()) != width || text.find_first_not_of("#.") != std::string::npos)
        return fail(path, number, "a row must be " + std::to_string(width) + " characters of '#' and '.'");
      current->push_back(text);
      continue;
    }
    if (text[0] != ':' || (text.size() != 2 && text != ":space"))
      return fail(path, number, "expected a glyph header ':' + its character");
    const char ch = text == ":space" ? ' ' : text[1];
    if (glyphs.count(ch))
      return fail(path, number, std::string("glyph '") + ch + "' given twice");
    current = &glyphs[ch];
    currentLine = number;
  }
  if (current && static_cast<int>(current->size()) < height)
    return fail(path, currentLine, "glyph has fewer than " + std::to_string(height) + " rows");
  return true;
}

bool write_record(FILE* out, const std::string& path, const std::string& name, int width, int height,
                  const std::map<char, Glyph>& glyphs) {
  std::fprintf(out,
               "#include \"game/frame.h\"\n\nnamespace zib {\n\nnamespace {\nconst uint16_t %sRows[%d] = {\n",
               name.c_str(), 95 * height);
  for (int c = 32; c <= 126; ++c) {
    auto it = glyphs.find(static_cast<char>(c));
    if (it == glyphs.end())
      return fail(path, 0, "no glyph for character " + std::to_string(c));
    std::fprintf(out, "  // '%c'\n ", c);
    for (const std::string& row : it->second) {
      unsigned word = 0;
      for (int x = 0; x < width; ++x)
        if (row[x] == '#')
          word |= 0x8000u >> x;
      std::fprintf(out, " 0x%04x,", word);
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "};\n} // namespace\n\nconst FontRecord %s = {%d, %d, %sRows};\n\n} // namespace zib\n",
               name.c_str(), width, height, name.c_str());
  return true;
}

bool write_glyphs(FILE* out, const std::string& path, const std::string& name, int width, int height,
                  const std::string& chars, const std::map<char, Glyph>& glyphs) {
  std::fprintf(out, "#include \"game/frame.h\"\n\nnamespace zib {\n\nconst uint8_t %s[%zu][%d] = {\n",
               name.c_str(), chars.size(), height);
  for (char ch : chars) {
    auto it = glyphs.find(ch);
    if (it == glyphs.end())
      return fail(path, 0, std::string("no glyph for '") + ch + "'");
    std::fprintf(out, "  {");
    for (const std::string& row : it->second) {
      unsigned byte = 0;
      for (int x = 0; x < width; ++x)
        if (row[x] == '#')
          byte |= 0x80u >> x;
      std::fprintf(out, " 0x%02x,", byte);
    }
    std::fprintf(out, "}, // '%c'\n", ch);
  }
  std::fprintf(out, "};\n\n} // namespace zib\n");
  return true;
}

} // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 2 ? argv[2] : "";
  if (!((kind == "record" && argc == 7) || (kind == "glyphs" && argc == 8))) {
    std::fprintf(stderr, "usage: font_to_table OUT.cpp record NAME WIDTH HEIGHT FONT.txt\n"
                         "       font_to_table OUT.cpp glyphs NAME WIDTH HEIGHT FONT.txt CHARS\n");
    return 2;
  }
  const std::string outPath = argv[1];
  const std::string name = argv[3];
  const int width = std::atoi(argv[4]);
  const int height = std::atoi(argv[5]);
  const std::string fontPath = argv[6];
  if (width < 1 || width > (kind == "record" ? 16 : 8) || height < 1 || height > 32) {
    std::fprintf(stderr, "font_to_table: bad cell %dx%d\n", width, height);
    return 2;
  }
  std::map<char, Glyph> glyphs;
  if (!read_glyphs(fontPath, width, height, glyphs))
    return 1;

  const std::string tmpPath = outPath + ".tmp";
  FILE* out = std::fopen(tmpPath.c_str(), "w");
  if (!out) {
    std::perror(tmpPath.c_str());
    return 1;
  }
  std::fprintf(out, "// Generated by font_to_table from %s; edit the text art, not this file.\n",
               fontPath.substr(fontPath.find_last_of('/') + 1).c_str());
  bool ok = kind == "record" ? write_record(out, fontPath, name, width, height, glyphs)
                             : write_glyphs(out, fontPath, name, width, height, argv[7], glyphs);
  ok = std::fclose(out) == 0 && ok;
  if (!ok || !ReplaceOutput(tmpPath, outPath)) {
    std::remove(tmpPath.c_str());
    return 1;
  }
  return 0;
}
