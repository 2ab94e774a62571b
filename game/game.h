#pragma once
// What the engine calls of the game. Thread: game, one call at a time; nothing here locks.
#include <cstdint>

namespace zib {

class GameHardware;

void set_overlay_allowed(bool allowed);
void game_init(GameHardware* hardware);
// Runs one frame; returns its delay value (the engine waits frame_period of it).
int32_t game_tick();

// Output accessors, valid after each game_tick.
const uint8_t* frame_buffer(); // 2048 bytes, the frame layout
uint8_t display_brightness();  // 63, 127 or 255
int32_t overlay_row();         // display row for the editor's level overlay, or -1
bool touch_enabled();
int32_t shown_skin(); // 0..2
double frame_period(int32_t delay);

// Between frames, from the engine's save synchronisation.
bool apply_progress(uint32_t level, int32_t xp);
void reapply_settings();

} // namespace zib
