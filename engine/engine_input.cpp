// Editor input kept until the game takes it: buttons A and B, Menu, a display click.
#include "engine/engine.h"

namespace zib {
namespace {
// Only A (0) and B (1) have a button state; other indexes read as never pressed.
bool IsButton(int button) { return button == 0 || button == 1; }
} // namespace

// Thread: UI. A second down without an up (a repeating key) is no new press.
void Engine::SetButton(int button, bool down) {
  if (!IsButton(button))
    return;
  ButtonState& state = buttons[button];
  if (down && !state.down.load()) {
    state.latch.store(true);
    state.presses.fetch_add(1);
  }
  state.down.store(down);
  NotifyFrameListeners(); // every editor of this engine shows the button
}

// Thread: UI.
void Engine::SetMenu(bool down) {
  if (down && !menuDown.load())
    menuPressed.store(true);
  menuDown.store(down);
  NotifyFrameListeners();
}

// Thread: UI.
void Engine::SetTouch(int x, int y) { pendingTouch.store(x + 256 * y); }

// Thread: game. A latched press reads as held for at least two polls, so a press and release
// between two frames is still seen by a screen that polls once per frame.
bool Engine::ReadButton(int button) {
  if (!IsButton(button))
    return false;
  ButtonState& state = buttons[button];
  if (state.latch.exchange(false))
    state.holdPolls = 2;
  if (state.down.load() || state.holdPolls > 0) {
    if (state.holdPolls > 0)
      --state.holdPolls;
    return true;
  }
  return false;
}

// Thread: game.
int32_t Engine::TakePressCount(int button) {
  return IsButton(button) ? buttons[button].presses.exchange(0) : 0;
}

// Thread: game.
bool Engine::TakeMenuPressed() { return menuPressed.exchange(false); }

// Thread: game.
bool Engine::IsMenuDown() { return menuDown.load(); }

// Thread: game.
bool Engine::TakeTouch(int& x, int& y) {
  int32_t touch = pendingTouch.exchange(-1);
  if (touch < 0)
    return false;
  x = touch & 0xFF;
  y = touch >> 8;
  return true;
}

} // namespace zib
