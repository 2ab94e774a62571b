/*
 * Watches which control lies under the pointer and draws a text bubble once the same one has
 * stayed there for the delay. IsDirty drives it: a change of control restarts the delay and hides
 * the bubble, and a later call shows it. Show and Hide set the rectangle to repaint, and Draw uses
 * the text and bubble that Show stored.
 */
#include "framework/igraphics/tooltip.h"

#include <algorithm>
#include <chrono>

#include "framework/igraphics/font.h"
#include "framework/igraphics/igraphics.h"

namespace iplug::igraphics {

namespace {

constexpr float Padding = 4.0f;
constexpr float OffsetX = 10.0f, OffsetY = 18.0f; // below and right of the pointer's tip
constexpr IColor Background{240, 250, 248, 236};
constexpr IColor Border{255, 96, 92, 86};
constexpr IColor Ink{255, 24, 24, 26};
constexpr const char* FontId = "Roboto-Regular";

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

// Ignoring the mouse keeps the bubble from becoming the hovered control itself, which would hide
// it again.
ITooltipControl::ITooltipControl() : IControl(IRECT{}), clock(SteadyNow) { SetIgnoreMouse(true); }

void ITooltipControl::Hide() {
  if (!shown)
    return;
  shown = false;
  SetRECT(bubble); // repaint where it was
}

void ITooltipControl::Show(IGraphics& g, const std::string& tip, float x, float y) {
  const IFont* font = g.GetFont(FontId);
  if (!font)
    return;
  const float w = font->MeasureText(tip, TextSize) + 2 * Padding;
  const float h = TextSize + 2 * Padding;
  const IRECT bounds = g.GetBounds();
  // Keep the bubble inside the editor; above the pointer when there is no room below it.
  float l = std::clamp(x + OffsetX, bounds.L + 1, std::max(bounds.L + 1, bounds.R - w - 1));
  float t = y + OffsetY;
  // With h = 21 and bounds.B = 300, a pointer at y = 270 gives t = 288; 288 + 21 passes 299, so t
  // becomes 270 - 21 - 4 = 245.
  if (t + h > bounds.B - 1)
    t = std::max(bounds.T + 1, y - h - 4);
  const IRECT previous = shown ? bubble : IRECT{};
  text = tip;
  bubble = IRECT{l, t, l + w, t + h};
  shown = true;
  SetRECT(previous.Union(bubble));
}

bool ITooltipControl::IsDirty() {
  IGraphics* g = GetUI();
  if (!g)
    return IControl::IsDirty();
  // While a control holds the mouse none counts as hovered, so a drag hides the tooltip and its
  // end starts a new delay.
  const IControl* over = g->GetCapturedControl() ? nullptr : g->GetMouseOverControl();
  const int64_t now = clock ? clock() : SteadyNow();
  if (over != hovered) {
    hovered = over;
    hoverSince = now;
    Hide();
  } else if (!shown && over && g->TooltipsAreEnabled() && !over->GetTooltip().empty() &&
             now - hoverSince >= DelayNs) {
    float x = 0.0f, y = 0.0f;
    g->GetMousePosition(x, y);
    Show(*g, over->GetTooltip(), x, y);
  }
  return IControl::IsDirty();
}

int64_t ITooltipControl::NextDirtyTime() {
  IGraphics* g = GetUI();
  if (shown || !hovered || !g || !g->TooltipsAreEnabled() || hovered->GetTooltip().empty())
    return NoDeadline;
  // Uses the same sum IsDirty tests: hovered since 2.0 s means due at 2.6 s, and a round at that
  // moment shows the bubble.
  return hoverSince + DelayNs;
}

void ITooltipControl::Draw(IGraphics& g) {
  if (!shown)
    return;
  const IFont* font = g.GetFont(FontId);
  if (!font)
    return;
  g.FillRoundRect(Background, bubble, 3.0f);
  // The stroke is centred on its path; half a pixel inwards keeps it inside the bubble.
  g.DrawRoundRect(Border, bubble.GetPadded(-0.5f), 3.0f, 1.0f);
  const float baseline = bubble.T + Padding + font->Ascent(TextSize);
  font->DrawText(g.GetCairoContext(), text, bubble.L + Padding, baseline, TextSize, Ink);
}

void IGraphics::EnableTooltips(bool enable) {
  tooltipsEnabled = enable;
  if (enable && !tooltip) {
    tooltip = std::make_unique<ITooltipControl>();
    tooltip->graphics = this;
  }
  if (!enable && tooltip)
    tooltip->Hide();
}

} // namespace iplug::igraphics
