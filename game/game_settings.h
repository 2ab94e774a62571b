#pragma once
// The user's settings as the game mirrors them from the persistent values. Thread: game only.
#include <cstdint>

namespace zib {

struct GameSettings {
  uint32_t brightness_index = 2;
  uint8_t brightness_byte = 255;
  uint32_t sensitivity = 1;
  uint32_t hardcore = 0;
  bool xp_from_all = false;
  uint32_t skin_choice = 0;
  bool overlay_allowed = false;
};

extern GameSettings settings;

} // namespace zib
