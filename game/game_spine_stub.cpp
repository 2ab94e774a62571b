// Placeholder for the game spine and drawing until they are written.
#include "game/frame.h"
#include "game/game.h"
#include "game/game_state.h"

namespace zib {

GameHardware* hardware = nullptr;
int32_t current_screen = ScreenIntro;
int32_t drawn_screen = ScreenIntro;
int32_t frame_delay = 1000000;
char version_text[16] = {};
int32_t intro_season = -1;
GameInput input;
MenuPositions positions;
uint8_t WorkFrame[FrameBytes] = {};
uint8_t PublishedFrame[FrameBytes] = {};

void set_overlay_allowed(bool) {}
// Only stores the pointer; nothing is called through it here.
void game_init(GameHardware* h) { hardware = h; }
// Nothing here changes frame_delay, so each call returns 1000000, which frame_period turns into
// 0.025 + 1000000 / 4800000, about 0.233 seconds.
int32_t game_tick() { return frame_delay; }
// No code here draws, so the zero-initialised buffer gives a dark frame.
const uint8_t* frame_buffer() { return PublishedFrame; }
uint8_t display_brightness() { return 255; }
int32_t overlay_row() { return -1; }
bool touch_enabled() { return false; }
int32_t shown_skin() { return 0; }
double frame_period(int32_t d) { return d > 0 ? 0.025 + d * (1.0 / 4800000.0) : 0.025; }
bool apply_progress(uint32_t, int32_t) { return true; }
void reapply_settings() {}

} // namespace zib
