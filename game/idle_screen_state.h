#pragma once
// The idle screen's bouncing sprite and the trail its follower replays 15 frames late.
// Kept for the whole run: each visit continues where the last one stopped. Thread: game only.
#include <cstdint>

namespace zib {

inline constexpr int IdleHistoryLength = 16;

struct IdleScreenState {
  int32_t x = 63, y = 63; // top-left corner of the bouncing sprite, 0..96
  int32_t x_dir = 0;      // 0 right, 1 left
  int32_t y_dir = 0;      // 0 down, 1 up
  int32_t frame = 0;      // sprite frame, 0 or 1
  int32_t history_index = 0;
  int32_t x_history[IdleHistoryLength];
  int32_t y_history[IdleHistoryLength];
  int32_t x_dir_history[IdleHistoryLength];
  int32_t y_dir_history[IdleHistoryLength];

  // The initial trail is that of a sprite that has been moving right and down.
  IdleScreenState() {
    for (int k = 0; k < IdleHistoryLength; ++k) {
      x_history[k] = 47 + k;
      y_history[k] = 31 + 2 * k;
      x_dir_history[k] = 0;
      y_dir_history[k] = 0;
    }
  }
};

extern IdleScreenState idle_state;

} // namespace zib
