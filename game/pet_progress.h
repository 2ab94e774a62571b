#pragma once
// The pet's growth state. Thread: game only.
#include <cstdint>

namespace zib {

struct PetProgress {
  int32_t level = 1;                 // 1..30
  int32_t xp = 0;                    // inside the current level, never negative
  int32_t multiplier = 1;            // 1, 2, 4 or 8
  int32_t playing_frames = 0;        // consecutive playing pet-screen frames
  int32_t announced_multiplier = 99; // multiplier whose banner finished; 99 none
  int32_t banner_count = 0;          // frames of the banner under way, 0..8
  int32_t hardcore_elapsed = 0;
  int32_t hardcore_total = 0;
  int32_t silent_frames = 0; // consecutive silent frames while hardcore is off
  int32_t last_input_level = 0;
  bool evolving = false;
  bool final_evolving = false;
  int32_t evolution_frame = 0;
  int32_t anim_kind = 0; // 0 silent, 1 playing, 2 loud
  int32_t prev_anim_kind = 0;
  int32_t anim_pos = 0;
  int32_t anim_frame = 0;
  int32_t not_live_frames = 0;
  bool overlay_suppressed = false; // the "XP: LIVE ONLY" notice shows this frame
  bool playing_now = false;        // this frame counts as playing (statistics)
  int32_t hud_phase = 0;           // 0 or 1: frame of the XP marker and hardcore icons
  int32_t hud_phase_count = 0;
};

extern PetProgress pet;

inline constexpr int32_t MaxLevel = 30;
inline constexpr int32_t PlayingLevel = 100; // input level from which the user counts as playing
inline constexpr int32_t LoudLevel = 1800;   // input level from which the pet sings and XP doubles
inline constexpr int32_t IdleAfterSilentFrames = 100;
inline constexpr int32_t EvolutionFrames = 26;     // images of the ordinary evolution
inline constexpr int32_t EvolutionLevelFrame = 12; // its frame that raises the level
inline constexpr int32_t FinalEvolutionSteps = 43; // counted frames of the final evolution
inline constexpr int32_t FinalEvolutionLevelFrame = 42;
inline constexpr int32_t EvolutionDelayStep = 40000;

// XP needed to leave `level` (1..29).
inline int32_t level_xp_threshold(int32_t level) { return 20000 + 2000 * level; }

// Sets the pet back to a fresh level 1 (data reset, hardcore death) and ends any evolution
// under way, so a paused evolution cannot raise the fresh pet again.
void restart_pet_progress();

} // namespace zib
