#pragma once
// Every sheet the generator writes, one function per sheet.
#include <string>
#include <vector>

#include "raster.h"

namespace pet_art {

Canvas pet_level_frame(int level, int frame);
Canvas pet_sheet();
Canvas xp_bar_sheet();
Canvas xp_marker_sheet();
Canvas hud_icons_sheet();
Canvas banners_sheet();
Canvas evolution_mask_sheet();
Canvas evolution_image_sheet();
Canvas final_evolution_mask_sheet();
Canvas final_evolution_image_sheet();
Canvas seasonal_intro_sheet();
Canvas intro_sheet();
Canvas death_sheet();
Canvas idle_sprites_sheet();
Canvas credits_sheet();

struct SheetSpec {
  std::string file;
  int tile_w, tile_h;
  int preview_scale;
  Canvas (*draw)();
};
std::vector<SheetSpec> all_sheets();

// Lays tiles left to right, `per_row` to a row.
Canvas tile_sheet(const std::vector<Canvas>& tiles, int per_row);

} // namespace pet_art
