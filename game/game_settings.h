#pragma once
// The user's settings as the game mirrors them from the persistent values. Thread: game only.
#include <cstdint>

namespace zib {

struct GameSettings {
  uint32_t brightness_index = 2; // 0 LOW, 1 MED, 2 HI
  uint8_t brightness_byte = 255; // what display_brightness gives: 63, 127 or 255
  uint32_t sensitivity = 1;      // 0 LOW, 1 MED, 2 HI; any other value scales by 1
  uint32_t hardcore = 0;         // ON only when 1
  bool xp_from_all = false;      // XP FROM: true ALL, false LIVE
  uint32_t skin_choice = 0;      // 0 CLASSIC, 1 CALICO, 2 GUITAR
  bool overlay_allowed = false;  // the editor may draw its level overlay
};

extern GameSettings settings;

// Rows of the SETTINGS screen, in order; settings_pos indexes them.
enum SettingsRow : int32_t {
  RowBrightness = 0,
  RowSensitivity = 1,
  RowXpFrom = 2,
  RowHardcore = 3,
  RowSkin = 4,
  RowResetData = 5,
  RowBack = 6,
  SettingsRowCount = 7,
};

// Value names: skins at 0..2, levels at 3..5.
extern const char* const SettingValueNames[6];

// Brightness byte of a brightness setting: 63 LOW, 127 MED, 255 for anything else.
uint8_t brightness_byte_for(uint32_t index);

// Starts a hardcore countdown of a random 30..300 frames and saves its length.
void new_hardcore_countdown();

} // namespace zib
