/*
 * Turns mouse presses into engine button states and paints a round button from the state read
 * back. The mouse handlers only write to the engine and Draw only reads from it, so the picture
 * has one source whoever changed the state. Draw also records what it showed, which IsDirty
 * compares with the engine to notice a change.
 */
#include "plugin/push_button_control.h"

#include <utility>

#include "framework/igraphics/igraphics.h"

namespace zib {

using iplug::igraphics::IColor;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPattern;
using iplug::igraphics::IRECT;

namespace {

constexpr float ShadowDrop = 2.5f;
constexpr float CapInset = 0.16f; // of the width, on all four sides
constexpr float CapTravel = 1.5f; // how far a pressed cap sinks
constexpr IColor Shadow{60, 0, 0, 0};
constexpr IColor RingTop{255, 196, 198, 202};
constexpr IColor RingBottom{255, 120, 123, 130};
constexpr IColor RingBorder{255, 95, 98, 104};
constexpr IColor CapTopUp{255, 58, 60, 66};
constexpr IColor CapTopDown{255, 18, 19, 22};
constexpr IColor CapBottom{255, 14, 15, 17};
constexpr IColor CapBorder{255, 8, 8, 10};

const char* TooltipFor(int32_t index) {
  switch (index) {
  case PushButtonControl::IndexA:
    return "A (key: A)";
  case PushButtonControl::IndexB:
    return "B (key: B)";
  default:
    return "Menu (key: M)";
  }
}

} // namespace

PushButtonControl::PushButtonControl(const IRECT& bounds, std::shared_ptr<EditorEngine> e, int32_t i)
    : IControl(bounds), engine(std::move(e)), index(i) {
  SetTooltip(TooltipFor(index));
}

PushButtonControl::~PushButtonControl() = default;

bool PushButtonControl::EngineDown() const {
  // Any index other than A or B means Menu; the mouse handlers and TooltipFor split the same way
  // and must stay in step.
  return index == IndexA || index == IndexB ? engine->IsButtonDown(index) : engine->IsMenuHeld();
}

void PushButtonControl::OnMouseDown(float, float, const IMouseMod&) {
  if (index == IndexA || index == IndexB)
    engine->SetButton(index, true);
  else
    engine->SetMenu(true);
}

void PushButtonControl::OnMouseUp(float, float, const IMouseMod&) {
  if (index == IndexA || index == IndexB)
    engine->SetButton(index, false);
  else
    engine->SetMenu(false);
}

void PushButtonControl::Draw(IGraphics& g) {
  const IRECT& r = GetRECT();
  const float cx = r.MW();
  // Read once per draw, so the cap's position, its colour and the state IsDirty compares with all
  // agree.
  shownDown = EngineDown();

  // Drawn first: the ring then covers all but the lower edge of the shadow.
  g.FillEllipse(Shadow, IRECT{r.L, r.T + ShadowDrop, r.R, r.B + ShadowDrop});
  g.FillEllipse(IPattern::CreateLinearGradient(cx, r.T, cx, r.B, {{RingTop, 0.0f}, {RingBottom, 1.0f}}), r);
  g.DrawEllipse(RingBorder, r, 1.0f);

  // The width sets the inset vertically too, so the ring is equally thick all round: a 50 x 50
  // button gets k = 8 and a 34 x 34 cap. Pressing adds 1.5 to both top and bottom, which moves the
  // cap without resizing it.
  const float k = CapInset * r.W();
  const float o = shownDown ? CapTravel : 0.0f;
  const IRECT cap{r.L + k, r.T + k + o, r.R - k, r.B - k + o};
  const IColor top = shownDown ? CapTopDown : CapTopUp;
  g.FillEllipse(
      IPattern::CreateLinearGradient(cap.MW(), cap.T, cap.MW(), cap.B, {{top, 0.0f}, {CapBottom, 1.0f}}),
      cap);
  g.DrawEllipse(CapBorder, cap, 1.0f);
}

bool PushButtonControl::IsDirty() { return EngineDown() != shownDown || IControl::IsDirty(); }

} // namespace zib
