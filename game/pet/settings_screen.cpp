// The SETTINGS screen, its seven rows and what each row changes. Thread: game only.
#include <cstdlib>

#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

// Keeps the settings in memory in step with their stored values. apply_settings loads them,
// change_setting alters the row at positions.settings_pos and stores the result at once, and
// settings_screen handles the buttons before it draws, so a change shows in the same frame.
// Display clicks also reach change_setting, after setting the row themselves.
GameSettings settings;

// The first three are indexed by skin, the last three by 3 plus a brightness or sensitivity of 0
// to 2.
const char* const SettingValueNames[6] = {"CLASSIC", "CALICO", "GUITAR", "LOW", "MED", "HI"};

namespace {

// Skin 1 gives 2 and skin 2 gives 4, the values pet_view adds to KeyUnlocks. Skin 0 needs no bit.
constexpr uint32_t UnlockBit(uint32_t skin) { return 1u << skin; }

// Skin row text: a locked skin shows the level that unlocks it.
const char* skin_text() {
  const uint32_t skin = settings.skin_choice;
  if (skin == 0)
    return SettingValueNames[0];
  if (hardware->ReadValue(KeyUnlocks) & UnlockBit(skin))
    return SettingValueNames[skin];
  return skin == 1 ? "LV 15" : "LV 30";
}

} // namespace

uint8_t brightness_byte_for(uint32_t index) {
  if (index == 0)
    return 63;
  if (index == 1)
    return 127;
  return 255;
}

void apply_settings() {
  settings.brightness_index = hardware->ReadValue(KeyBrightness);
  settings.brightness_byte = brightness_byte_for(settings.brightness_index);
  settings.sensitivity = hardware->ReadValue(KeySensitivity);
  settings.hardcore = hardware->ReadValue(KeyHardcore);
  settings.xp_from_all = hardware->ReadValue(KeyXpFrom) == 1;
  settings.skin_choice = hardware->ReadValue(KeySkin) % 3u;
  // Only the length of the countdown is stored, so hardcore_elapsed is left as it is.
  pet.hardcore_total = static_cast<int32_t>(hardware->ReadValue(KeyHardcoreCountdownTotal));
}

void new_hardcore_countdown() {
  pet.hardcore_elapsed = 0;
  // Gives 30 to 300 silent frames: a remainder of 0 makes 30, and 270 makes 300. Storing it lets
  // apply_settings bring back the same length.
  pet.hardcore_total = std::rand() % 271 + 30;
  hardware->WriteValue(KeyHardcoreCountdownTotal, static_cast<uint32_t>(pet.hardcore_total));
}

// Unsigned steps on purpose: a stored value out of range wraps or resets to 0 on the next step.
void change_setting() {
  switch (positions.settings_pos) {
  case RowBrightness:
    settings.brightness_index += 1;
    // A stored 7 becomes 8 here and then 0; the largest 32-bit value has already wrapped to 0.
    if (settings.brightness_index > 2)
      settings.brightness_index = 0;
    settings.brightness_byte = brightness_byte_for(settings.brightness_index);
    hardware->WriteValue(KeyBrightness, settings.brightness_index);
    break;
  case RowSensitivity:
    settings.sensitivity += 1;
    if (settings.sensitivity > 2)
      settings.sensitivity = 0;
    hardware->WriteValue(KeySensitivity, settings.sensitivity);
    break;
  case RowXpFrom:
    settings.xp_from_all = !settings.xp_from_all;
    hardware->WriteValue(KeyXpFrom, settings.xp_from_all ? 1u : 0u);
    break;
  case RowHardcore:
    settings.hardcore += 1;
    if (settings.hardcore > 1)
      settings.hardcore = 0;
    // Only switching on picks a new length; switching off leaves the old one stored.
    if (settings.hardcore == 1)
      new_hardcore_countdown();
    hardware->WriteValue(KeyHardcore, settings.hardcore);
    break;
  case RowSkin:
    settings.skin_choice = (settings.skin_choice + 1) % 3u;
    hardware->WriteValue(KeySkin, settings.skin_choice);
    break;
  case RowResetData:
    // 1 is CANCEL, so acting at once on the next screen erases nothing.
    positions.reset_choice = 1;
    current_screen = ScreenResetConfirm;
    break;
  case RowBack:
    current_screen = ScreenMenu;
    break;
  default:
    break;
  }
}

void settings_screen() {
  frame_delay = 250000;
  switch (read_list_buttons()) {
  case ListStep:
    positions.settings_pos = (positions.settings_pos + 1) % SettingsRowCount;
    break;
  case ListAct:
    change_setting();
    break;
  case ListNone:
    break;
  }
  // Read back every frame, so a value merged from another process shows at once.
  settings.brightness_index = hardware->ReadValue(KeyBrightness);
  settings.sensitivity = hardware->ReadValue(KeySensitivity);
  settings.hardcore = hardware->ReadValue(KeyHardcore);

  draw_title("SETTINGS");
  // The remainder keeps an out-of-range stored value inside the names: 5 shows as entry 3 + 2, HI.
  // Rows without a value pass nullptr, and draw_list_row then underlines the label when selected.
  const char* const values[SettingsRowCount] = {
      SettingValueNames[3 + settings.brightness_index % 3u],
      SettingValueNames[3 + settings.sensitivity % 3u],
      settings.xp_from_all ? "ALL" : "LIVE",
      settings.hardcore == 1 ? "ON" : "OFF",
      skin_text(),
      nullptr,
      nullptr,
  };
  const char* const labels[SettingsRowCount] = {
      "BRIGHTNESS:", "SENSITIVITY:", "XP FROM:", "HARDCORE:", "SKIN:", "RESET DATA", "BACK"};
  for (int r = 0; r < SettingsRowCount; ++r)
    draw_list_row(r, labels[r], values[r], positions.settings_pos == r);
}

} // namespace zib
