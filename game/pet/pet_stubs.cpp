// Placeholders for the pet screens until they are written; each goes as its screen lands.
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/screens.h"

namespace zib {

PetProgress pet;
GameSettings settings;
const uint8_t DeathFrames[12][2048] = {};

void intro_screen() { current_screen = ScreenPet; }
void idle_screen() {}
void credits_screen() {}
void pet_view() {}
void settings_screen() {}
void reset_confirm_screen() {}
void change_setting() {}
void reset_data() {}
void apply_settings() {}
void stats_screen() {}
void update_play_stats(bool, double) {}

} // namespace zib
