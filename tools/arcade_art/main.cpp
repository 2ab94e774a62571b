// Draws the arcade's art sheets into game/art/arcade/. Run it after changing a picture here and
// commit the sheets it writes; the build converts the sheets, not this program.
//
//   arcade_art OUT_DIR [PREVIEW.png]
//
// The optional preview shows every sheet enlarged four times on one page, for looking at.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <vector>

#include "sheet.h"

namespace arcade_art {

namespace {

Canvas strip(const std::vector<Canvas>& tiles) {
  int w = 0, h = 0;
  for (const Canvas& t : tiles) {
    w += t.width();
    h = t.height() > h ? t.height() : h;
  }
  Canvas out(w, h);
  int x = 0;
  for (const Canvas& t : tiles) {
    out.blit(t, x, 0);
    x += t.width();
  }
  return out;
}

bool write_png(const std::string& path, const Canvas& c, int scale, bool grid) {
  const int w = c.width() * scale, h = c.height() * scale;
  std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
      const bool lit = c.get(x / scale, y / scale);
      // The preview draws dim cell edges so single pixels can be counted.
      const bool edge = grid && scale > 2 && (x % scale == 0 || y % scale == 0);
      const unsigned char v = lit ? 255 : (edge ? 28 : 0);
      p[0] = p[1] = lit ? 235 : v;
      p[2] = lit ? 255 : v;
      p[3] = 255;
    }
  return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

} // namespace

bool write_sheet(const std::string& path, const std::vector<Canvas>& tiles) {
  return write_png(path, strip(tiles), 1, false);
}

} // namespace arcade_art

int main(int argc, char** argv) {
  using namespace arcade_art;
  if (argc < 2) {
    std::fprintf(stderr, "usage: arcade_art OUT_DIR [PREVIEW.png]\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<Sheet> all;
  for (auto* make : {neko_invader_sheets, fishy_blox_sheets, long_cat_sheets, shared_sheets})
    for (Sheet& s : make())
      all.push_back(std::move(s));
  bool ok = true;
  for (const Sheet& s : all) {
    if (!write_sheet(dir + "/" + s.file, s.tiles)) {
      std::fprintf(stderr, "arcade_art: cannot write %s/%s\n", dir.c_str(), s.file.c_str());
      ok = false;
    }
  }
  if (argc > 2) {
    // One sheet under the other, each strip with a gap between tiles.
    int w = 0, h = 0;
    for (const Sheet& s : all) {
      int sw = 0, sh = 0;
      for (const Canvas& t : s.tiles) {
        sw += t.width() + 3;
        sh = t.height() > sh ? t.height() : sh;
      }
      w = sw > w ? sw : w;
      h += sh + 4;
    }
    Canvas page(w, h);
    int y = 0;
    for (const Sheet& s : all) {
      int x = 0, sh = 0;
      for (const Canvas& t : s.tiles) {
        page.blit(t, x, y);
        x += t.width() + 3;
        sh = t.height() > sh ? t.height() : sh;
      }
      y += sh + 4;
    }
    ok = write_png(argv[2], page, 3, true) && ok;
  }
  return ok ? 0 : 1;
}
