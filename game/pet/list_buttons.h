#pragma once
// The list screens' button idiom: a button acts when its held count reaches 2 while the other
// button's count is 0, and its count restarts, so a held button repeats every second frame.
// Thread: game only.
#include "game/game_state.h"

namespace zib {

enum class ListButton { None, Next, Act };

inline ListButton take_list_button() {
  if (input.a_held_frames >= 2 && input.b_held_frames == 0) {
    input.a_held_frames = 0;
    return ListButton::Next;
  }
  if (input.b_held_frames >= 2 && input.a_held_frames == 0) {
    input.b_held_frames = 0;
    return ListButton::Act;
  }
  return ListButton::None;
}

} // namespace zib
