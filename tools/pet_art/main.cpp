// Draws the pet's art sheets into a folder (game/art/pet). The sheets it writes are committed
// and are what the build converts; run this after changing a drawing, then look at them.
//
//   pet_art OUT_DIR
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

#include "sheets.h"

namespace {

// Each pixel grows from 0 or 1 to a byte of 0 or 255, since the writer takes 8-bit grey for one
// channel. Rows are packed without padding, so the stride is the width.
bool write_png(const std::string& path, const pet_art::Canvas& c) {
  std::vector<unsigned char> grey(c.px.size());
  for (size_t i = 0; i < c.px.size(); ++i)
    grey[i] = c.px[i] ? 255 : 0;
  if (!stbi_write_png(path.c_str(), c.w, c.h, 1, grey.data(), c.w)) {
    std::fprintf(stderr, "pet_art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

} // namespace

namespace pet_art {
// The first tile sets the cell size, so the list must hold at least one tile and the tiles should
// share that size. Rows round up: 16 tiles at 8 a row give (16 + 7) / 8 = 2 rows. Cells past the
// last tile stay dark.
Canvas tile_sheet(const std::vector<Canvas>& tiles, int per_row) {
  const int tw = tiles.front().w, th = tiles.front().h;
  const int rows = (static_cast<int>(tiles.size()) + per_row - 1) / per_row;
  Canvas sheet(tw * per_row, th * rows);
  for (size_t i = 0; i < tiles.size(); ++i)
    sheet.blit(tiles[i], static_cast<int>(i % per_row) * tw, static_cast<int>(i / per_row) * th, true);
  return sheet;
}
} // namespace pet_art

// A sheet for looking at: tiles scaled up and framed by grey lines.
bool write_preview(const std::string& path, const pet_art::Canvas& sheet, int tw, int th, int scale) {
  const int cols = sheet.w / tw, rows = sheet.h / th;
  // Two extra pixels a tile leave one on either side for the frame. The buffer starts at grey 90,
  // and what the loops don't overwrite is that frame.
  const int pw = cols * (tw * scale + 2), ph = rows * (th * scale + 2);
  std::vector<unsigned char> rgb(static_cast<size_t>(pw * ph * 3), 90);
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < cols; ++tx)
      for (int y = 0; y < th * scale; ++y)
        for (int x = 0; x < tw * scale; ++x) {
          const bool lit = sheet.get(tx * tw + x / scale, ty * th + y / scale);
          // The + 1 steps over the left and top frame lines: with 128-pixel tiles at scale 1, the
          // second tile starts at column 130 + 1 = 131.
          const size_t o =
              static_cast<size_t>(((ty * (th * scale + 2) + 1 + y) * pw + tx * (tw * scale + 2) + 1 + x) * 3);
          rgb[o] = lit ? 140 : 8;
          rgb[o + 1] = lit ? 230 : 12;
          rgb[o + 2] = lit ? 255 : 20;
        }
  return stbi_write_png(path.c_str(), pw, ph, 3, rgb.data(), pw * 3) != 0;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: pet_art OUT_DIR [PREVIEW_DIR]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string preview = argc == 3 ? argv[2] : "";
  bool ok = true;
  for (const auto& sheet : pet_art::all_sheets()) {
    const pet_art::Canvas c = sheet.draw();
    // The call stands before && ok so that a sheet is still written after an earlier one failed;
    // the failure survives into the exit code.
    ok = write_png(dir + "/" + sheet.file, c) && ok;
    if (!preview.empty())
      ok =
          write_preview(preview + "/" + sheet.file, c, sheet.tile_w, sheet.tile_h, sheet.preview_scale) && ok;
  }
  if (!preview.empty()) {
    // The growth at a glance: every level's first frame; then each level's frames, six levels a sheet.
    std::vector<pet_art::Canvas> firsts;
    for (int level = 1; level <= 30; ++level)
      firsts.push_back(pet_art::pet_level_frame(level, 0));
    ok = write_preview(preview + "/growth.png", pet_art::tile_sheet(firsts, 6), 128, 80, 1) && ok;
    {
      // Every sixth frame of each season, one season a row.
      const pet_art::Canvas all = pet_art::seasonal_intro_sheet();
      std::vector<pet_art::Canvas> sampled;
      for (int season = 0; season < 4; ++season)
        for (int step = 0; step < 60; step += 6) {
          // The index and the 10 tiles a row must match seasonal_intro_sheet: season 1, step 6 is
          // tile 66, read from (768, 768).
          const int i = season * 60 + step;
          pet_art::Canvas t(128, 128);
          for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
              t.set(x, y, all.get((i % 10) * 128 + x, (i / 10) * 128 + y));
          sampled.push_back(t);
        }
      ok = write_preview(preview + "/seasons.png", pet_art::tile_sheet(sampled, 10), 128, 128, 1) && ok;
    }
    std::vector<pet_art::Canvas> detail;
    for (int level : {1, 8, 15, 22, 26, 30})
      detail.push_back(pet_art::pet_level_frame(level, 0));
    ok = write_preview(preview + "/detail.png", pet_art::tile_sheet(detail, 3), 128, 80, 3) && ok;
    for (int group = 0; group < 5; ++group) {
      // One level fills one row of 12 frames; group 4 covers levels 25 to 30 and goes to
      // levels_25.png.
      std::vector<pet_art::Canvas> frames;
      for (int level = group * 6 + 1; level <= group * 6 + 6; ++level)
        for (int f = 0; f < 12; ++f)
          frames.push_back(pet_art::pet_level_frame(level, f));
      ok = write_preview(preview + "/levels_" + std::to_string(group * 6 + 1) + ".png",
                         pet_art::tile_sheet(frames, 12), 128, 80, 1) &&
           ok;
    }
  }
  return ok ? 0 : 1;
}
