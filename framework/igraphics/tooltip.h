#pragma once
// iplug::igraphics::ITooltipControl: shows the tooltip of the control under the pointer after
// the pointer has rested on it for a moment, in the context's "Roboto-Regular" font. The
// context keeps it above every control (EnableTooltips); it never takes the mouse.
// Thread: UI.
#include <cstdint>
#include <string>

#include "framework/igraphics/icontrol.h"

namespace iplug::igraphics {

class ITooltipControl final : public IControl {
public:
  static constexpr int64_t DelayNs = 600'000'000;
  static constexpr float TextSize = 13.0f;

  ITooltipControl();
  void Draw(IGraphics& g) override;
  // Follows the pointer: shows, moves or hides the tooltip, and is dirty over the area that
  // changed (the old bubble and the new one).
  bool IsDirty() override;
  // While the pointer rests on a control with a tooltip that is not shown yet: when it shows.
  int64_t NextDirtyTime() override;
  // Hides at once (a press, the pointer leaving the window).
  void Hide();
  bool IsShown() const { return shown; }
  const std::string& GetText() const { return text; }
  const IRECT& GetBubble() const { return bubble; }

  // Thread: UI. The clock the delay is measured on; tests replace it.
  int64_t (*clock)() = nullptr;

private:
  void Show(IGraphics& g, const std::string& tip, float x, float y);

  const IControl* hovered = nullptr;
  int64_t hoverSince = 0;
  bool shown = false;
  std::string text;
  IRECT bubble;
};

} // namespace iplug::igraphics
