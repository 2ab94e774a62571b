/*
 * Turns a drag of the corner handle into a new scale for the whole editor. Each drag step converts
 * the pointer to window pixels, asks ScaleForCorner for a scale within the limits and calls Resize
 * if it differs from the current one. The mouse handlers also keep the two flags that pick the
 * colour in Draw, and mark the control dirty when they set them.
 */
#include "framework/igraphics/corner_resizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "framework/iplug_processor.h"

namespace iplug::igraphics {

namespace {
constexpr float SmallestScale = 0.1f, LargestScale = 10.0f; // when the plug-in names no limits
}

ICornerResizerControl::ICornerResizerControl(const IRECT& bounds, float size, const IColor& c,
                                             const IColor& mouseOver, const IColor& drag)
    : IControl(IRECT{bounds.R - size, bounds.B - size, bounds.R, bounds.B}), color(c), overColor(mouseOver),
      dragColor(drag) {}

// For a 400 by 200 design, a minimum of 200 by 150 gives lo = max(0.5, 0.75) = 0.75, so neither
// side falls below its minimum. A pointer at pixel (600, 250) asks for max(1.5, 1.25) = 1.5.
float ICornerResizerControl::ScaleForCorner(const IGraphics& g, float pixelX, float pixelY) const {
  float lo = SmallestScale, hi = LargestScale;
  if (const auto* processor = dynamic_cast<const IPlugProcessor*>(&g.GetDelegate())) {
    const PluginConfig& c = processor->GetConfig();
    if (c.minWidth > 0 && c.minHeight > 0)
      lo = std::max(static_cast<float>(c.minWidth) / g.Width(), static_cast<float>(c.minHeight) / g.Height());
    if (c.maxWidth > 0 && c.maxHeight > 0)
      hi = std::min(static_cast<float>(c.maxWidth) / g.Width(), static_cast<float>(c.maxHeight) / g.Height());
  }
  lo = std::max(lo, smallestScale);
  // The floor wins over the plug-in's maximum, and std::clamp needs lo no greater than hi.
  hi = std::max(hi, lo);
  // The corner follows whichever axis the pointer pulled further; the aspect stays the design's.
  const float scale = std::max(pixelX / g.Width(), pixelY / g.Height());
  return std::clamp(std::isfinite(scale) ? scale : 1.0f, lo, hi);
}

void ICornerResizerControl::Draw(IGraphics& g) {
  const IRECT& r = GetRECT();
  const IColor& c = dragging ? dragColor : over ? overColor : color;
  cairo_t* cr = g.GetCairoContext();
  g.PathClear();
  // A triangle filling the corner below its diagonal.
  cairo_move_to(cr, r.R, r.T);
  cairo_line_to(cr, r.R, r.B);
  cairo_line_to(cr, r.L, r.B);
  cairo_close_path(cr);
  g.PathFill(c);
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&) {
  dragging = true;
  SetDirty();
}

void ICornerResizerControl::OnMouseUp(float x, float y, const IMouseMod&) {
  dragging = false;
  // The release may land outside the handle, so the hover state is taken afresh from its position.
  over = GetRECT().Contains(x, y);
  SetDirty();
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&) {
  IGraphics* g = GetUI();
  if (!g)
    return;
  const float scale = g->GetDrawScale();
  // The pointer comes in design units: at draw scale 2, x = 300 is window pixel 600.
  const float next = ScaleForCorner(*g, x * scale, y * scale);
  if (std::abs(next - scale) > 1e-4f)
    g->Resize(next);
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  if (!over) {
    over = true;
    SetDirty();
  }
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut() {
  over = false;
  SetDirty();
  IControl::OnMouseOut();
}

void IGraphics::AttachCornerResizer(EUIResizerMode, bool /*layoutOnResize*/, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size) {
  // Only scale mode exists here: the design keeps its size and the window scales it; every
  // resize lays the editor out again (Resize).
  cornerResizer =
      std::make_unique<ICornerResizerControl>(GetBounds(), size, color, mouseOverColor, dragColor);
  // A second call replaces the handle, and the new one starts again with a smallest scale of 0.
  cornerResizer->graphics = this;
  cornerResizer->SetDirty();
}

} // namespace iplug::igraphics
