#pragma once
// The screens game_tick draws, and the acts that display clicks reach. Thread: game only.
#include <cstdint>

namespace zib {

void intro_screen(); // intro, idle, death and credits
void idle_screen();
void credits_screen();
extern const uint8_t DeathFrames[12][2048]; // 128 x 128 images

void pet_view(); // the pet screen

void settings_screen(); // settings and data reset
void reset_confirm_screen();
void change_setting();
void reset_data();
void apply_settings();

void stats_screen(); // play statistics
// One frame's statistics step: playing decision and the frame's period in seconds.
void update_play_stats(bool playing, double period);

void arcade_menu(); // arcade
void start_arcade_item();
void neko_invader();
void fishy_blox();
void long_cat();

} // namespace zib
