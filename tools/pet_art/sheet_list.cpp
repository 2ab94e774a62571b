/*
 * Ties each output file name to the function that draws it, in the order in which main writes
 * them.
 */
#include "sheets.h"

namespace pet_art {

std::vector<SheetSpec> all_sheets() {
  // Tile size and scale serve the previews alone, which cut the finished canvas by them. They must
  // follow the layout the draw function uses, or the preview frames fall across tiles.
  return {
      {"pet_levels.png", 128, 80, 1, pet_sheet},
      {"xp_bar.png", 80, 8, 6, xp_bar_sheet},
      {"xp_marker.png", 20, 20, 8, xp_marker_sheet},
      {"hud_icons.png", 10, 10, 10, hud_icons_sheet},
      {"banners.png", 91, 42, 3, banners_sheet},
      {"evolution_mask.png", 128, 128, 1, evolution_mask_sheet},
      {"evolution_image.png", 128, 128, 1, evolution_image_sheet},
      {"final_evolution_mask.png", 128, 128, 1, final_evolution_mask_sheet},
      {"final_evolution_image.png", 128, 128, 1, final_evolution_image_sheet},
      {"seasonal_intro.png", 128, 128, 1, seasonal_intro_sheet},
      {"intro.png", 128, 128, 1, intro_sheet},
      {"death.png", 128, 128, 1, death_sheet},
      {"idle_sprites.png", 32, 32, 4, idle_sprites_sheet},
      {"credits.png", 128, 80, 2, credits_sheet},
  };
}

} // namespace pet_art
