// The reset confirmation and the data reset it carries out. Thread: game only.
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_settings.h"
#include "game/game_state.h"
#include "game/pet_progress.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

void reset_confirm_screen() {
  frame_delay = 250000;
  switch (read_list_buttons()) {
  case ListStep:
    positions.reset_choice = positions.reset_choice + 1 > 1 ? 0 : positions.reset_choice + 1;
    break;
  case ListAct:
    reset_data();
    break;
  case ListNone:
    break;
  }
  draw_string(28, 60, "Reset data?");
  if (positions.reset_choice == 0)
    draw_string(28, 85, "___");
  draw_string(28, 84, "YES");
  if (positions.reset_choice == 1)
    draw_string(63, 85, "______");
  draw_string(63, 84, "CANCEL");
}

// Keeps XP FROM, skin, unlocks, statistics, best scores and the countdown length: only the
// pet and the display settings start over. The raised epoch makes this win the next merge.
void reset_data() {
  if (positions.reset_choice == 0) {
    restart_pet_progress();
    hardware->WriteValue(KeyProgressEpoch, hardware->ReadValue(KeyProgressEpoch) + 1);
    hardware->WriteValue(KeyXp, 0);
    hardware->WriteValue(KeyLevel, 1);
    hardware->WriteValue(KeyBrightness, 1);
    hardware->WriteValue(KeySensitivity, 1);
    hardware->WriteValue(KeyHardcore, 0);
    apply_settings();
  }
  current_screen = ScreenSettings;
}

} // namespace zib
