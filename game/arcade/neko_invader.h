#pragma once
// DODE RIDODIV: the cat at the top fires down at one enemy at a time before its companion
// finishes six steps. Thread: game only.
#include <cstdint>

namespace zib {

struct NekoInvaderState {
  int32_t player_x = 54;      // left edge of the player sprite, 0..99
  int32_t shot_interval = 12; // frames between two shots, minus one
  int32_t step_interval = 3;  // frames of one companion step, minus one
  int32_t facing = 0;         // 0 after a move left, 1 after a move right
  int32_t shot_timer = 0;     // frames since the last shot
  int32_t shot_x = 0;
  int32_t shot_y = 0;
  bool shot_active = false;
  bool enemy_active = false;
  int32_t enemy_x = 0; // 17..94
  int32_t enemy_frame = 0;
  bool hit = false; // set and cleared together with explosion_active
  bool explosion_active = false;
  int32_t backdrop_frame = 0;  // 0..4
  int32_t explosion_frame = 0; // next frame to show, 0..3; 4 once over
  bool started = false;        // false: title phase
  bool game_over = false;      // with started: game-over phase
  int32_t enemy_step = 0;      // the companion's step, 0..5
  int32_t step_timer = 0;
};
// Lives for the whole run: leaving the game and coming back carries on with it.
extern NekoInvaderState neko_invader_state;

// Art tables, 1-bit rows of ceil(w / 8) bytes.
extern const uint8_t NekoInvaderTitle[14 * 34];            // 112 x 34
extern const uint8_t NekoInvaderBackdrop[5][16 * 80];      // 128 x 80
extern const uint8_t NekoInvaderPlayer[2][4 * 20];         // 29 x 20, by facing
extern const uint8_t NekoInvaderShot[2 * 10];              // 10 x 10
extern const uint8_t NekoInvaderEnemy[2][5 * 32];          // 34 x 32
extern const uint8_t NekoInvaderCompanionRight[6][4 * 25]; // 28 x 25, right of the enemy
extern const uint8_t NekoInvaderCompanionLeft[6][4 * 25];  // 28 x 25, left of the enemy
extern const uint8_t NekoInvaderExplosion[4][5 * 33];      // 33 x 33

} // namespace zib
