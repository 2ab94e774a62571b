#pragma once
// The pet's growth state. Thread: game only.
#include <cstdint>

namespace zib {

struct PetProgress {
  int32_t level = 1;
  int32_t xp = 0;
  int32_t multiplier = 1;
  int32_t playing_frames = 0;
  int32_t announced_multiplier = 99;
  int32_t banner_count = 0;
  int32_t hardcore_elapsed = 0;
  int32_t hardcore_total = 0;
  int32_t silent_frames = 0;
  int32_t last_input_level = 0;
  bool evolving = false;
  bool final_evolving = false;
  int32_t evolution_frame = 0;
  int32_t anim_kind = 0;
  int32_t prev_anim_kind = 0;
  int32_t anim_pos = 0;
  int32_t anim_frame = 0;
  int32_t not_live_frames = 0;
  bool overlay_suppressed = false;
  bool playing_now = false;
  int32_t hud_phase = 0;
  int32_t hud_phase_count = 0;
};

extern PetProgress pet;

} // namespace zib
