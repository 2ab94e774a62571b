#pragma once
// zib::PushButtonControl: one of the round push buttons A, B and Menu. It writes the button's
// state into the engine and draws whatever state the engine holds, so a key or another editor
// pressing it shows here too. Thread: UI.
#include <cstdint>
#include <memory>

#include "engine/editor_engine.h"
#include "framework/igraphics/icontrol.h"

namespace zib {

class PushButtonControl final : public iplug::igraphics::IControl {
public:
  static constexpr int32_t IndexA = 0, IndexB = 1, IndexMenu = 2;

  PushButtonControl(const iplug::igraphics::IRECT& bounds, std::shared_ptr<EditorEngine> engine,
                    int32_t index);
  ~PushButtonControl() override;
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  // Dirty when the engine's state of this button differs from the one drawn last.
  bool IsDirty() override;

private:
  bool EngineDown() const;

  std::shared_ptr<EditorEngine> engine;
  int32_t index;
  bool shownDown = false;
};

} // namespace zib
