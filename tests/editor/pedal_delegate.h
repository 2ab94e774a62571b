#pragma once
// Test helper: a delegate whose editor is one graphics context of the pedal's design size.
#include "framework/igraphics/editor_delegate.h"

namespace zib::test {

class PedalDelegate : public iplug::igraphics::IGEditorDelegate {
public:
  PedalDelegate() {
    mMakeGraphicsFunc = [this] { return new iplug::igraphics::IGraphics(*this, 296, 711, 60, 1.0f); };
  }
};

} // namespace zib::test
