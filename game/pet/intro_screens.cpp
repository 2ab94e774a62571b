// The animation screens: the start-up intro, the idle screen and the credits. The death
// animation's frames live here too; game_tick plays them. Thread: game only.
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/idle_screen_state.h"
#include "game/pet_art.h"
#include "game/pet_progress.h"
#include "game/screens.h"

namespace zib {

IdleScreenState idle_state;

namespace {

constexpr int IntroSteps = 24;
constexpr int IdleSpriteSize = 32;
constexpr int IdleLimit = 96; // the sprite's corner stays within 0..96
constexpr int FollowerGap = 8;
constexpr int CreditsCycle = 21;

void draw_idle_sprite(int index, int x, int y) {
  draw_bitmap(IdleSprites[index], IdleSpriteSize, IdleSpriteSize, x, y);
}

// One axis of the bounce: moves by `speed`, and off an edge turns back to just inside it.
void bounce(int32_t& pos, int32_t& dir, int32_t speed) {
  if (dir == 0) {
    pos += speed;
    if (pos > IdleLimit) {
      pos = IdleLimit - 1;
      dir = 1;
    }
  } else {
    pos -= speed;
    if (pos < 0) {
      pos = speed;
      dir = 0;
    }
  }
}

void return_to_pet() {
  pet.silent_frames = 0;
  current_screen = ScreenPet;
}

} // namespace

void intro_screen() {
  if (intro_season >= 0 && intro_season <= 3) {
    frame_delay = 360000;
    if (positions.step < SeasonalIntroLength) {
      draw_bitmap(SeasonalIntroFrames[intro_season * SeasonalIntroLength + positions.step], FrameSize,
                  FrameSize, 0, 0);
      positions.step += 1;
      return;
    }
  } else {
    frame_delay = 500000;
    if (positions.step < IntroSteps) {
      draw_bitmap(IntroFrames[IntroFrameList[positions.step]], FrameSize, FrameSize, 0, 0);
      positions.step += 1;
      return;
    }
  }
  current_screen = ScreenPet;
  positions.step = 0;
}

void idle_screen() {
  IdleScreenState& s = idle_state;
  s.frame = s.frame + 1 > 1 ? 0 : s.frame + 1;
  s.x_history[s.history_index] = s.x;
  s.y_history[s.history_index] = s.y;
  s.x_dir_history[s.history_index] = s.x_dir;
  s.y_dir_history[s.history_index] = s.y_dir;

  bounce(s.x, s.x_dir, 1);
  bounce(s.y, s.y_dir, 2);
  draw_idle_sprite(8 + 4 * s.x_dir + 2 * s.y_dir + s.frame, s.x, s.y);

  // The slot after this frame's was written 15 frames ago: the follower replays it.
  s.history_index = (s.history_index + 1) % IdleHistoryLength;
  const int fx_dir = s.x_dir_history[s.history_index];
  const int fy_dir = s.y_dir_history[s.history_index];
  const int fx = s.x_history[s.history_index] + (fx_dir == 0 ? -FollowerGap : FollowerGap);
  draw_idle_sprite(4 * fx_dir + 2 * fy_dir + s.frame, fx, s.y_history[s.history_index]);

  if (input.a_held_frames >= 2 || input.b_held_frames >= 2)
    return_to_pet();
  if (hardware->IsAudioActive()) {
    pet.last_input_level = scaled_level();
    if (pet.last_input_level >= PlayingLevel)
      return_to_pet();
  }
}

void credits_screen() {
  frame_delay = 1000000;
  if (input.a_held_frames >= 10 && input.b_held_frames >= 10) {
    input.a_held_frames = 0;
    input.b_held_frames = 0;
    positions.step = 0;
    current_screen = ScreenMenu;
    return;
  }
  blink_hold_menu_hint();
  const int s = positions.step >= CreditsCycle ? 0 : positions.step;
  if (s <= 5)
    draw_string(15, 60, "Programming by");
  else if (s <= 10)
    draw_bitmap(CreditsImages[0], PetFrameWidth, PetFrameHeight, 0, 24);
  else if (s <= 15)
    draw_string(21, 60, "Pixel art by");
  else
    draw_bitmap(CreditsImages[1], PetFrameWidth, PetFrameHeight, 0, 24);
  positions.step = s + 1;
}

} // namespace zib
