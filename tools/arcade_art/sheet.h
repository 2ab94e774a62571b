#pragma once
// Writes art sheets in the form the build's converter reads: tiles left to right, white ink on
// black, fully opaque.
#include <string>
#include <vector>

#include "canvas.h"

namespace arcade_art {

bool write_sheet(const std::string& path, const std::vector<Canvas>& tiles);

// Every picture of one game, by its sheet's file name.
struct Sheet {
  std::string file;
  std::vector<Canvas> tiles;
};
std::vector<Sheet> neko_invader_sheets();
std::vector<Sheet> fishy_blox_sheets();
std::vector<Sheet> long_cat_sheets();
std::vector<Sheet> shared_sheets();

// The long cat's pieces, reused by its title picture.
struct LongCatPieces {
  Canvas head_right{13, 13}, head_left{13, 13}, head_down{10, 15}, head_up{10, 15};
  Canvas tail_body_left{13, 14}, tail_body_right{13, 14}, tail_body_above{10, 13}, tail_body_below{10, 13};
  std::vector<Canvas> body;
  Canvas food{8, 8};
};
LongCatPieces long_cat_pieces();
std::vector<Canvas> fishy_block_patterns();

} // namespace arcade_art
