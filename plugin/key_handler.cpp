/*
 * Turns key presses and releases into the engine's button and menu states, and reports through its
 * result whether the key was used.
 */
#include "plugin/key_handler.h"

#include <utility>

namespace zib {

namespace {
constexpr int KeyEscape = 27, KeySpace = 32, KeyLeft = 37, KeyRight = 39, KeyA = 65, KeyB = 66, KeyM = 77;
constexpr int ButtonA = 0, ButtonB = 1;
} // namespace

HandleKey::HandleKey(std::shared_ptr<EditorEngine> e) : engine(std::move(e)) {}

// Pressing Left gives SetButton(0, true), releasing it SetButton(0, false); a key outside the
// switch leaves the engine untouched.
bool HandleKey::operator()(const iplug::IKeyPress& key, bool isUp) const {
  const bool down = !isUp;
  switch (key.VK) {
  case KeyEscape:
  case KeyM:
    engine->SetMenu(down);
    return true;
  case KeyLeft:
  case KeyA:
    engine->SetButton(ButtonA, down);
    return true;
  case KeyRight:
  case KeyB:
    engine->SetButton(ButtonB, down);
    return true;
  case KeySpace: // A before B, on press and on release alike
    engine->SetButton(ButtonA, down);
    engine->SetButton(ButtonB, down);
    return true;
  default:
    return false;
  }
}

} // namespace zib
