#pragma once
// The game spine's file-level state. Thread: game only; no locks, no atomics.
#include <cstdint>

namespace zib {

class GameHardware;

enum GameScreen : int32_t {
  ScreenIntro = 0,
  ScreenPet = 1,
  ScreenMenu = 3,
  ScreenArcade = 5,
  ScreenResetConfirm = 6,
  ScreenCredits = 7,
  ScreenNekoInvader = 8,
  ScreenFishyBlox = 9,
  ScreenLongCat = 10,
  ScreenIdle = 11,
  ScreenDeath = 12,
  ScreenSettings = 13,
  ScreenStats = 14,
};

struct GameInput {
  int32_t a_held_frames = 0;
  int32_t b_held_frames = 0;
  int32_t a_press_queue = 0;
  int32_t b_press_queue = 0;
  int32_t menu_held_frames = 0;
  int32_t start_debounce = 0;
};

struct MenuPositions {
  int32_t menu_pos = 0;
  int32_t settings_pos = 0;
  int32_t arcade_pos = 0;
  int32_t reset_choice = 1;
  int32_t step = 0;
};

extern GameHardware* hardware;
extern int32_t current_screen;
extern int32_t drawn_screen;
extern int32_t frame_delay;
extern char version_text[16];
extern int32_t intro_season;
extern GameInput input;
extern MenuPositions positions;

// Sensitivity-scaled input levels.
int32_t scaled_level();
int32_t scaled_live_level();

// Whether the last frame drew the pet screen (any value of drawn_screen that names no screen
// draws it too).
bool drawn_as_pet_screen();

// The button idiom of the list screens: one button held for 2 frames or more while the other
// is up fires once and restarts its count. A steps to the next row, B acts on the selected one;
// both held do nothing.
enum ListInput : int32_t { ListNone = 0, ListStep = 1, ListAct = 2 };
ListInput read_list_buttons();

// MENU: its rows in order (UPDATE only while a newer version is known); returns their count.
inline constexpr int MaxMenuItems = 6;
int menu_items(const char* rows[MaxMenuItems]);
void menu_screen();
void menu_select();
// A display click at pixel (x, y), handled on current_screen.
void handle_touch(int x, int y);

} // namespace zib
