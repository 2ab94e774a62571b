// The game's start and its frame: buttons, Menu press and hold, clicks, the screen of the frame,
// the playing decision and the statistics step. Thread: game only; the engine calls game_init
// once and then game_tick once per frame.
#include <cstdlib>
#include <cstring>

#include "game/frame.h"
#include "game/game.h"
#include "game/game_hardware.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

GameHardware* hardware = nullptr;
int32_t current_screen = ScreenIntro;
int32_t drawn_screen = ScreenIntro;
int32_t frame_delay = 1000000;
char version_text[16] = {};
int32_t intro_season = -1;
GameInput input;
MenuPositions positions;

namespace {

constexpr int32_t IntroDelay = 500000;
constexpr int32_t MenuHoldFrames = 4;
constexpr int32_t MenuHoldDone = -1000;
constexpr int32_t PlayingLevel = 100;
constexpr int32_t MaxPressQueue = 3;
constexpr int DeathFrameCount = 12;

// First-boot defaults, written in this order with first_boot last, so a save that holds the
// marker also holds the rest.
constexpr uint32_t DefaultMillenia = 20;
constexpr uint32_t DefaultBrightness = 2;  // HI
constexpr uint32_t DefaultSensitivity = 1; // MED
constexpr uint32_t DefaultHardcore = 0;    // OFF

void load_progress() {
  if (hardware->ReadValue(KeyFirstBoot) == FirstBootMarker) {
    const int32_t xp = static_cast<int32_t>(hardware->ReadValue(KeyXp));
    const uint32_t level = hardware->ReadValue(KeyLevel);
    pet.xp = xp < 0 ? 0 : xp;
    pet.level = level >= 1 && level <= 30 ? static_cast<int32_t>(level) : 1;
    return;
  }
  hardware->WriteValue(KeyMillenia, DefaultMillenia);
  hardware->WriteValue(KeyXp, 0);
  hardware->WriteValue(KeyLevel, 1);
  hardware->WriteValue(KeyBrightness, DefaultBrightness);
  hardware->WriteValue(KeySensitivity, DefaultSensitivity);
  hardware->WriteValue(KeyHardcore, DefaultHardcore);
  hardware->WriteValue(KeyFirstBoot, FirstBootMarker);
  pet.level = 1;
  pet.xp = 0;
}

int32_t season_of_month(int month) {
  if (month >= 3 && month <= 5)
    return 0;
  if (month >= 6 && month <= 8)
    return 1;
  if (month >= 9 && month <= 11)
    return 2;
  if (month == 12 || month == 1 || month == 2)
    return 3;
  return -1;
}

void read_buttons() {
  input.a_held_frames = hardware->ReadButton(0) ? input.a_held_frames + 1 : 0;
  input.b_held_frames = hardware->ReadButton(1) ? input.b_held_frames + 1 : 0;
  const int32_t a = hardware->TakePressCount(0);
  const int32_t b = hardware->TakePressCount(1);
  // Only the two games that play queued presses keep them; elsewhere they are dropped.
  if (current_screen == ScreenFishyBlox || current_screen == ScreenLongCat) {
    input.a_press_queue = input.a_press_queue + a < MaxPressQueue ? input.a_press_queue + a : MaxPressQueue;
    input.b_press_queue = input.b_press_queue + b < MaxPressQueue ? input.b_press_queue + b : MaxPressQueue;
  } else {
    input.a_press_queue = 0;
    input.b_press_queue = 0;
  }
}

void move_by_menu_press() {
  switch (current_screen) {
  case ScreenPet:
    current_screen = ScreenMenu;
    positions.menu_pos = 0;
    break;
  case ScreenMenu:
    current_screen = ScreenPet;
    positions.menu_pos = 0;
    break;
  case ScreenArcade:
  case ScreenSettings:
  case ScreenStats:
    current_screen = ScreenMenu;
    break;
  case ScreenResetConfirm:
    current_screen = ScreenSettings;
    break;
  case ScreenIdle:
    current_screen = ScreenPet;
    pet.silent_frames = 0;
    break;
  default:
    return; // consumed, nothing moves
  }
  input.a_held_frames = 0;
  input.b_held_frames = 0;
  positions.step = 0;
}

bool leaves_by_menu_hold(int32_t screen) {
  return screen == ScreenCredits || screen == ScreenNekoInvader || screen == ScreenFishyBlox ||
         screen == ScreenLongCat;
}

void read_menu_button() {
  // A press during an evolution is taken from the hardware and dropped, never kept for later.
  if (hardware->TakeMenuPressed() && !pet.evolving && !pet.final_evolving)
    move_by_menu_press();
  if (!hardware->IsMenuDown()) {
    input.menu_held_frames = 0;
    return;
  }
  ++input.menu_held_frames;
  if (input.menu_held_frames >= MenuHoldFrames && leaves_by_menu_hold(current_screen)) {
    input.start_debounce = 0;
    positions.step = 0;
    input.a_held_frames = 0;
    input.b_held_frames = 0;
    current_screen = ScreenMenu;
    // Counting on from here never reaches the hold again until Menu is released.
    input.menu_held_frames = MenuHoldDone;
  }
}

void death_animation() {
  if (positions.step < DeathFrameCount) {
    draw_bitmap(DeathFrames[positions.step], FrameSize, FrameSize, 0, 0);
    ++positions.step;
    return;
  }
  // The frame after the last picture stays dark.
  current_screen = ScreenPet;
  positions.step = 0;
}

void draw_screen() {
  switch (drawn_screen) {
  case ScreenIntro:
    intro_screen();
    break;
  case ScreenMenu:
    menu_screen();
    break;
  case ScreenArcade:
    arcade_menu();
    break;
  case ScreenResetConfirm:
    reset_confirm_screen();
    break;
  case ScreenCredits:
    credits_screen();
    break;
  case ScreenNekoInvader:
    neko_invader();
    break;
  case ScreenFishyBlox:
    fishy_blox();
    break;
  case ScreenLongCat:
    long_cat();
    break;
  case ScreenIdle:
    idle_screen();
    break;
  case ScreenDeath:
    death_animation();
    break;
  case ScreenSettings:
    settings_screen();
    break;
  case ScreenStats:
    stats_screen();
    break;
  default:
    pet_view();
    break; // the pet screen, and any value that names no screen
  }
}

bool playing_decision() {
  if (drawn_as_pet_screen())
    return pet.playing_now;
  return hardware->IsAudioActive() && scaled_level() >= PlayingLevel &&
         (settings.xp_from_all || scaled_live_level() >= PlayingLevel);
}

} // namespace

bool drawn_as_pet_screen() {
  switch (drawn_screen) {
  case ScreenIntro:
  case ScreenMenu:
  case ScreenArcade:
  case ScreenResetConfirm:
  case ScreenCredits:
  case ScreenNekoInvader:
  case ScreenFishyBlox:
  case ScreenLongCat:
  case ScreenIdle:
  case ScreenDeath:
  case ScreenSettings:
  case ScreenStats:
    return false;
  default:
    return true;
  }
}

void game_init(GameHardware* bound) {
  hardware = bound;
  load_progress();
  apply_settings();
  clear_frame();
  std::srand(hardware->RandomSeed());
  current_screen = ScreenIntro;
  positions.step = 0;
  frame_delay = IntroDelay;
  intro_season = season_of_month(hardware->CurrentMonth());
}

int32_t game_tick() {
  clear_frame();
  read_buttons();
  read_menu_button();
  int x = 0, y = 0;
  if (hardware->TakeTouch(x, y))
    handle_touch(x, y);
  // A screen that moves elsewhere while drawing finishes its frame; the new one draws next frame.
  drawn_screen = current_screen;
  draw_screen();
  const bool playing = playing_decision();
  update_play_stats(playing, frame_period(frame_delay));
  pet.playing_now = false;
  std::memcpy(PublishedFrame, WorkFrame, sizeof PublishedFrame);
  return frame_delay;
}

} // namespace zib
