// What the engine reads after a frame, what it hands in between frames, and the level scaling.
// Thread: game only.
#include "game/frame.h"
#include "game/game.h"
#include "game/game_hardware.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

namespace {

constexpr double BasePeriod = 0.025;
constexpr double DelayUnitsPerSecond = 4800000.0;
constexpr int32_t TopLevel = 30;
constexpr int32_t OverlayRowGrowing = 19;
constexpr int32_t OverlayRowFinal = 29;

// The casts drop the fraction, which matters against the playing threshold of 100: at LOW a raw
// 399 gives 99 and 400 is the first to reach it, while at HI 33 gives 99 and 34 gives 102.
int32_t scale_by_sensitivity(int level) {
  switch (settings.sensitivity) {
  case 0:
    return static_cast<int32_t>(level * 0.25); // LOW
  case 2:
    return static_cast<int32_t>(level * 3.0); // HI
  default:
    return level; // MED, and anything unknown
  }
}

} // namespace

int32_t scaled_level() { return scale_by_sensitivity(hardware->ReadLevel()); }
int32_t scaled_live_level() { return scale_by_sensitivity(hardware->ReadLiveLevel()); }

void set_overlay_allowed(bool allowed) { settings.overlay_allowed = allowed; }

// The address stays the same, but game_tick overwrites the bytes at the end of each frame.
const uint8_t* frame_buffer() { return PublishedFrame; }

uint8_t display_brightness() { return settings.brightness_byte; }

// Follows drawn_screen rather than current_screen, so the answer matches the published frame even
// when that frame has already moved elsewhere.
int32_t overlay_row() {
  if (!settings.overlay_allowed || !drawn_as_pet_screen() || pet.evolving || pet.final_evolving)
    return -1;
  if (pet.overlay_suppressed)
    return -1;
  // Row 19 is free only below level 30; from there the HUD letters "COMPLETED!" over rows 18..25.
  // Row 29 in turn lies within the hardcore bar, hence -1 when that mode is on.
  if (pet.level < TopLevel)
    return OverlayRowGrowing;
  return settings.hardcore == 1 ? -1 : OverlayRowFinal;
}

bool touch_enabled() {
  return drawn_screen == ScreenMenu || drawn_screen == ScreenArcade || drawn_screen == ScreenResetConfirm ||
         drawn_screen == ScreenSettings || drawn_screen == ScreenStats;
}

// A chosen skin shows only while its own bit in KeyUnlocks is set: with the value 4, choice 2
// gives 2 but choice 1 falls back to 0. The stored choice is left as it is.
int32_t shown_skin() {
  const uint32_t skin = settings.skin_choice;
  if (skin == 0 || skin > 2)
    return 0;
  return (hardware->ReadValue(KeyUnlocks) >> skin) & 1u ? static_cast<int32_t>(skin) : 0;
}

double frame_period(int32_t delay) {
  return delay > 0 ? BasePeriod + delay * (1.0 / DelayUnitsPerSecond) : BasePeriod;
}

bool apply_progress(uint32_t level, int32_t xp) {
  // An evolution owns level and experience until it ends; the engine retries later.
  if (pet.evolving || pet.final_evolving)
    return false;
  // Out-of-range progress is dropped, yet true is returned because false means "retry later" and a
  // retry could not succeed.
  if (level < 1 || level > TopLevel || xp < 0)
    return true;
  // The animation restarts only on a change of level; new experience at the same level leaves it
  // running.
  if (static_cast<int32_t>(level) != pet.level)
    pet.anim_pos = 0;
  pet.xp = xp;
  pet.level = static_cast<int32_t>(level);
  hardware->WriteValue(KeyLevel, level);
  hardware->WriteValue(KeyXp, static_cast<uint32_t>(xp));
  return true;
}

void reapply_settings() { apply_settings(); }

} // namespace zib
