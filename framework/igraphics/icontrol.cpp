/*
 * Default behaviour for a control: a press runs the action function when there is one, hovering
 * sets and clears a flag, and the other mouse events do nothing. Both key handlers answer false,
 * so a key that a derived class leaves alone goes on to the context's key handler.
 */
#include "framework/igraphics/icontrol.h"

#include <chrono>
#include <utility>

namespace iplug::igraphics {

int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

IControl::IControl(const IRECT& bounds, int param, IActionFunction action)
    : rect(bounds), paramIdx(param), actionFunc(std::move(action)) {}

IControl::~IControl() = default;

void IControl::OnMouseDown(float, float, const IMouseMod&) {
  if (actionFunc)
    actionFunc(this);
}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseOver(float, float, const IMouseMod&) { mouseIsOver = true; }

void IControl::OnMouseOut() { mouseIsOver = false; }

bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }
bool IControl::OnKeyUp(float, float, const IKeyPress&) { return false; }

bool IControl::IsDirty() { return dirty; }

// The repaint this asks for covers the new bounds; PrepareDraw in the base class knows nothing of
// the old ones.
void IControl::SetRECT(const IRECT& bounds) {
  rect = bounds;
  dirty = true;
}

} // namespace iplug::igraphics
