#pragma once
// zib::HandleKey: the keyboard's A, B and Menu, installed as the editor's key handler.
// Keys are read by their virtual-key code, so case and Shift, Control and Alt make no
// difference. Thread: UI.
#include <memory>

#include "engine/editor_engine.h"
#include "framework/igraphics/igraphics_types.h"

namespace zib {

class HandleKey {
public:
  explicit HandleKey(std::shared_ptr<EditorEngine> engine);
  // isUp: true for a release. True when the key is one of the pedal's; others pass on.
  bool operator()(const iplug::IKeyPress& key, bool isUp) const;

private:
  std::shared_ptr<EditorEngine> engine;
};

} // namespace zib
