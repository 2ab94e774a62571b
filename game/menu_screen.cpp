// The MENU screen, its rows and what each row does; the list screens' button idiom.
// Thread: game only.
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"

namespace zib {

namespace {

constexpr int32_t MenuDelay = 250000;
constexpr int32_t StepHeldFrames = 2;

// The values index MenuLabels, so both lists must keep the same order.
enum MenuRow { RowSettings, RowStats, RowArcade, RowCredits, RowUpdate, RowExit };
constexpr const char* MenuLabels[] = {"SETTINGS", "STATS", "ARCADE", "CREDITS", "UPDATE", "EXIT"};

// Asks the hardware each time: the UPDATE row comes and goes with what the checker knows.
int menu_rows(MenuRow rows[MaxMenuItems]) {
  int n = 0;
  rows[n++] = RowSettings;
  rows[n++] = RowStats;
  rows[n++] = RowArcade;
  rows[n++] = RowCredits;
  if (hardware->UpdateVersionText(version_text, sizeof version_text)) {
    // Guarantees an end within the 16 bytes, since the text is later drawn as a C string.
    version_text[sizeof version_text - 1] = 0;
    rows[n++] = RowUpdate;
  }
  rows[n++] = RowExit;
  return n;
}

// Needed when UPDATE disappears: with EXIT selected at 5 and n down from 6 to 5, the position
// becomes 4, which is EXIT again. The result is never negative, as five rows are always present.
void clamp_menu_pos(int n) {
  if (positions.menu_pos >= n)
    positions.menu_pos = n - 1;
}

} // namespace

// Restarting the count makes a held button fire again every second frame. The test for 0 on the
// other button means that holding both fires neither.
ListInput read_list_buttons() {
  if (input.a_held_frames >= StepHeldFrames && input.b_held_frames == 0) {
    input.a_held_frames = 0;
    return ListStep;
  }
  if (input.b_held_frames >= StepHeldFrames && input.a_held_frames == 0) {
    input.b_held_frames = 0;
    return ListAct;
  }
  return ListNone;
}

int menu_items(const char* labels[MaxMenuItems]) {
  MenuRow rows[MaxMenuItems];
  const int n = menu_rows(rows);
  for (int i = 0; i < n; ++i)
    labels[i] = MenuLabels[rows[i]];
  return n;
}

// Builds the rows afresh and clamps before indexing, because the list may have changed since it
// was last drawn. UPDATE leaves current_screen alone, so the menu stays up.
void menu_select() {
  MenuRow rows[MaxMenuItems];
  const int n = menu_rows(rows);
  clamp_menu_pos(n);
  switch (rows[positions.menu_pos]) {
  case RowSettings:
    positions.settings_pos = 0;
    current_screen = ScreenSettings;
    break;
  case RowStats:
    current_screen = ScreenStats;
    break;
  case RowArcade:
    current_screen = ScreenArcade;
    break;
  case RowCredits:
    current_screen = ScreenCredits;
    break;
  case RowUpdate:
    hardware->OpenUpdatePage();
    break;
  case RowExit:
    current_screen = ScreenPet;
    break;
  }
}

void menu_screen() {
  frame_delay = MenuDelay;
  MenuRow rows[MaxMenuItems];
  const int n = menu_rows(rows);
  clamp_menu_pos(n);
  switch (read_list_buttons()) {
  case ListStep:
    // Steps past the last row back to the first: with five rows, 4 goes to 0.
    positions.menu_pos = (positions.menu_pos + 1) % n;
    break;
  case ListAct:
    // This may change current_screen, but the rows below are still drawn so that the frame is
    // complete; the new screen starts with the next tick.
    menu_select();
    break;
  case ListNone:
    break;
  }
  draw_title("MENU");
  for (int i = 0; i < n; ++i)
    draw_list_row(i, MenuLabels[rows[i]], rows[i] == RowUpdate ? version_text : nullptr,
                  i == positions.menu_pos);
}

} // namespace zib
