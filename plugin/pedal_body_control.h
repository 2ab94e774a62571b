#pragma once
// zib::PedalBodyControl: the pedal's face behind every other control, drawn from the skin the
// engine names, with a drawn fallback when no skin image exists. Never takes the mouse.
// Thread: UI.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/editor_engine.h"
#include "framework/igraphics/ibitmap.h"
#include "framework/igraphics/icontrol.h"

namespace zib {

class PedalBodyControl final : public iplug::igraphics::IControl {
public:
  // bitmaps: index = skin (0 CLASSIC, 1 CALICO, 2 GUITAR), taken over.
  PedalBodyControl(const iplug::igraphics::IRECT& bounds, std::vector<iplug::igraphics::IBitmap> bitmaps,
                   std::shared_ptr<EditorEngine> engine);
  ~PedalBodyControl() override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  // Dirty when the engine's shown skin moved away from the one drawn last.
  bool IsDirty() override;

private:
  std::vector<iplug::igraphics::IBitmap> bitmaps;
  iplug::igraphics::IBitmap fallbackBitmap; // stands in when bitmaps is empty; holds no image
  std::shared_ptr<EditorEngine> engine;
  int32_t lastSkin = -1;
};

} // namespace zib
