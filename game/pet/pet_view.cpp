// The pet screen: experience, the playing streak, level-ups with their evolutions, unlocks,
// idling, the hardcore countdown and death, and the pet's animation. Thread: game only.
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet/pet_hud.h"
#include "game/pet_art.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

// Runs one frame of the pet. pet_view measures the input and picks the animation row, the streak
// count or silence_step reacts, then XP, level-up, drawing, banner and evolution follow in that
// order. The steps share their state through pet, and what must last is written through hardware.
// An evolution spans many frames: level_up_step only raises a flag, and the evolution steps count
// evolution_frame and change the level at a set frame.
PetProgress pet;

namespace {

constexpr int32_t PetDelay = 1000000;
constexpr uint32_t CalicoUnlock = 2;
constexpr uint32_t GuitarUnlock = 4;
constexpr int32_t CalicoLevel = 15;
constexpr int32_t PetY = 48;

// Ends the playing streak: the multiplier and its announcements start over.
void break_streak() {
  pet.multiplier = 1;
  pet.playing_frames = 0;
  pet.announced_multiplier = 99;
  pet.banner_count = 0;
}

// XP is not stored here: the silence that leads here earns none, so pet_view writes the zeroed
// value to KeyXp later in the same frame.
void die() {
  restart_pet_progress();
  pet.hardcore_elapsed = 0;
  current_screen = ScreenDeath;
  new_hardcore_countdown();
  hardware->WriteValue(KeyLevel, 1);
  hardware->WriteValue(KeyProgressEpoch, hardware->ReadValue(KeyProgressEpoch) + 1);
}

// Hardcore silence spends the countdown and never idles. The next playing frame clears
// silent_frames, but experience_step only winds hardcore_elapsed back by one a frame.
void silence_step() {
  pet.anim_kind = 0;
  break_streak();
  if (settings.hardcore == 1) {
    pet.hardcore_elapsed += 1;
    if (pet.hardcore_elapsed >= pet.hardcore_total)
      die();
  } else {
    pet.silent_frames += 1;
    if (pet.silent_frames >= IdleAfterSilentFrames)
      current_screen = ScreenIdle;
  }
}

void wind_back_countdown() {
  if (pet.hardcore_elapsed > 0)
    pet.hardcore_elapsed -= 1;
}

void experience_step() {
  int32_t e = pet.last_input_level;
  if (!settings.xp_from_all && e >= PlayingLevel) {
    e = scaled_live_level();
    if (e < PlayingLevel) {
      // Playing, but not live: no XP, and neither the streak nor the countdown moves on.
      pet.not_live_frames += 1;
      break_streak();
      return;
    }
  }
  pet.not_live_frames = 0;
  if (e < PlayingLevel)
    return;
  // A loud frame at multiplier 8 earns 2 * 8 = 16 XP. At the top level or during an ordinary
  // evolution there is no XP, and only loud playing winds the countdown back.
  if (pet.level < MaxLevel && !pet.evolving) {
    pet.xp += (e >= LoudLevel ? 2 : 1) * pet.multiplier;
    wind_back_countdown();
  } else if (e >= LoudLevel) {
    wind_back_countdown();
  }
}

void level_up_step() {
  if (pet.level >= MaxLevel || pet.evolving || pet.final_evolving)
    return;
  if (pet.xp < level_xp_threshold(pet.level))
    return;
  if (pet.level == MaxLevel - 1)
    pet.final_evolving = true;
  else
    pet.evolving = true;
  new_hardcore_countdown();
}

// Returns the position it drew, for the position step after the banner.
int32_t animation_step() {
  const PetAnimation& anim = PetAnimationTable[pet.level - 1];
  int32_t pos;
  if (pet.anim_kind == pet.prev_anim_kind) {
    pos = pet.anim_pos;
  } else if (pet.level == 7 && pet.anim_kind == 0) {
    // Level 7 freezes in the pose where the previous row stopped.
    pos = pet.anim_pos;
    pet.prev_anim_kind = 0;
  } else {
    pos = 0;
    pet.anim_pos = 0;
    pet.prev_anim_kind = pet.anim_kind;
  }
  // restart_pet_progress leaves anim_pos alone, so the old position may lie past the end of the
  // new level's row.
  if (pos >= anim.row_length || pos < 0) {
    pos = 0;
    pet.anim_pos = 0;
  }
  const uint8_t* row = anim.rows[pet.anim_kind];
  uint8_t entry = row[pos];
  // 255 ends a row: with 0, 1, 255 the third frame shows entry 0 again and returns position 0.
  // anim_pos is set too, because pet_view stores no position while level 7 is silent.
  if (entry == 255) {
    pos = 0;
    pet.anim_pos = 0;
    entry = row[0];
  }
  pet.anim_frame = entry;
  draw_bitmap(PetFrames[(pet.level - 1) * PetFramesPerLevel + entry], PetFrameWidth, PetFrameHeight, 0, PetY);
  return pos;
}

void draw_full_frame(const uint8_t* mask, const uint8_t* image) {
  clear_bitmap(mask, FrameSize, FrameSize, 0, 0);
  draw_bitmap(image, FrameSize, FrameSize, 0, 0);
}

// The delay changes add up over the frames: from 1000000, thirteen cuts reach 480000 at frame 12,
// and thirteen rises bring it back by frame 25. Step 26 draws nothing and only clears the state.
void evolution_step() {
  const int32_t f = pet.evolution_frame;
  if (f >= EvolutionFrames) {
    pet.evolution_frame = 0;
    pet.evolving = false;
    return;
  }
  // Speeds up towards the level change, then slows down again.
  frame_delay += f <= EvolutionLevelFrame ? -EvolutionDelayStep : EvolutionDelayStep;
  if (f == EvolutionLevelFrame) {
    pet.level += 1;
    hardware->WriteValue(KeyLevel, static_cast<uint32_t>(pet.level));
    pet.xp = 0;
    pet.hardcore_elapsed = 0;
    pet.anim_pos = 0;
  }
  draw_full_frame(EvolutionMask[f], EvolutionImage[f]);
  pet.evolution_frame = f + 1;
}

void final_evolution_step() {
  const int32_t f = pet.evolution_frame;
  if (f >= FinalEvolutionSteps) {
    pet.evolution_frame = 0;
    pet.final_evolving = false;
    return;
  }
  // pet_view resets the delay on each frame of this evolution, so the cuts do not add up: it stays
  // at 960000.
  frame_delay -= EvolutionDelayStep;
  if (f == FinalEvolutionLevelFrame) {
    pet.level = MaxLevel;
    hardware->WriteValue(KeyLevel, MaxLevel);
    pet.hardcore_elapsed = 0;
    pet.anim_pos = 0;
  }
  const uint8_t shown = FinalEvolutionFrameList[f];
  if (shown != 255)
    draw_full_frame(FinalEvolutionMask[shown], FinalEvolutionImage[shown]);
  pet.evolution_frame = f + 1;
}

} // namespace

void restart_pet_progress() {
  pet.level = 1;
  pet.xp = 0;
  pet.evolving = false;
  pet.final_evolving = false;
  pet.evolution_frame = 0;
}

void pet_view() {
  if (!pet.evolving)
    frame_delay = PetDelay;
  if (input.a_held_frames >= 10 && input.b_held_frames >= 10) {
    input.a_held_frames = 0;
    input.b_held_frames = 0;
    positions.menu_pos = 0;
    current_screen = ScreenMenu;
  }
  draw_level_label();
  draw_xp_bar();
  if (settings.hardcore == 1)
    draw_hardcore_bar();
  live_only_notice_step();

  int32_t level_in = 0;
  if (hardware->IsAudioActive()) {
    level_in = scaled_level();
    pet.last_input_level = level_in;
    // Counts active audio of any level, but below PlayingLevel silence_step zeroes it again.
    // experience_step runs later, so the 20th frame already earns double.
    pet.playing_frames += 1;
    if (pet.playing_frames >= 120)
      pet.multiplier = 8;
    else if (pet.playing_frames >= 60)
      pet.multiplier = 4;
    else if (pet.playing_frames >= 20)
      pet.multiplier = 2;
  } else {
    pet.last_input_level = 0;
  }
  if (level_in >= PlayingLevel) {
    pet.silent_frames = 0;
    pet.anim_kind = level_in >= LoudLevel ? 2 : 1;
  } else {
    silence_step();
  }
  pet.playing_now = level_in >= PlayingLevel && (settings.xp_from_all || scaled_live_level() >= PlayingLevel);

  // Bits are only added, so a skin stays unlocked when a death or data reset brings the level back
  // to 1.
  uint32_t unlocks = hardware->ReadValue(KeyUnlocks);
  if (pet.level >= CalicoLevel)
    unlocks |= CalicoUnlock;
  if (pet.level == MaxLevel)
    unlocks |= GuitarUnlock;
  hardware->WriteValue(KeyUnlocks, unlocks);

  experience_step();
  hardware->WriteValue(KeyXp, static_cast<uint32_t>(pet.xp));
  level_up_step();
  const int32_t pos = animation_step();
  multiplier_banner_step();
  if (!(pet.level == 7 && pet.anim_kind == 0))
    pet.anim_pos = pos + 1;
  hud_phase_step();
  // Evolutions come last: their images go over the pet, and the position step above would
  // overwrite the anim_pos reset made at the level change.
  if (pet.evolving)
    evolution_step();
  if (pet.final_evolving)
    final_evolution_step();
}

} // namespace zib
