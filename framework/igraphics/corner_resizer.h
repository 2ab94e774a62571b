#pragma once
// iplug::igraphics::ICornerResizerControl: the handle in the editor's bottom-right corner.
// Dragging it scales the whole design (scale mode), within the plug-in's minimum and maximum
// editor sizes and above the editor's own smallest scale. The context keeps it above every control
// (AttachCornerResizer). Thread: UI.
#include "framework/igraphics/icontrol.h"

namespace iplug::igraphics {

enum class EUIResizerMode { Scale, Size };

class ICornerResizerControl final : public IControl {
public:
  ICornerResizerControl(const IRECT& designBounds, float size, const IColor& color,
                        const IColor& mouseOverColor, const IColor& dragColor);
  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  // A floor of the editor's own above the plug-in's minimum size: a drag stops at this scale.
  void SetSmallestScale(float scale) { smallestScale = scale; }
  // The scale that puts the window's corner at this window pixel, within the limits.
  float ScaleForCorner(const IGraphics& g, float pixelX, float pixelY) const;

private:
  IColor color, overColor, dragColor;
  bool dragging = false;
  bool over = false;
  float smallestScale = 0.0f;
};

} // namespace iplug::igraphics
