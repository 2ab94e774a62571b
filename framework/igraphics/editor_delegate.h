#pragma once
// iplug::igraphics::IGEditorDelegate: the plug-in's editor side. The plug-in installs a
// make-graphics function (builds the context) and a layout function (attaches controls);
// a window asks the delegate to open the editor and shows the context it returns.
// Thread: UI, every operation.
#include <functional>
#include <memory>

#include "framework/igraphics/igraphics.h"

namespace iplug::igraphics {

class IGEditorDelegate {
public:
  IGEditorDelegate() = default;
  virtual ~IGEditorDelegate();
  IGEditorDelegate(const IGEditorDelegate&) = delete;
  IGEditorDelegate& operator=(const IGEditorDelegate&) = delete;

  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics* graphics)> mLayoutFunc;

  // Builds the context with the make-graphics function and lays it out. Returns the open
  // editor's context (the same one when it is already open), or null without a function.
  IGraphics* OpenEditor();
  // Destroys the context and its controls.
  void CloseEditor();
  IGraphics* GetUI() const { return ui.get(); }
  // Runs the layout function on the open context (also after a resize).
  void LayoutUI(IGraphics& graphics);
  // Called on every round of the open editor's window loop (input, a published frame, a
  // deadline), not on a period: an idle editor is not woken for it.
  virtual void OnUIIdle() {}

private:
  std::unique_ptr<IGraphics> ui;
};

} // namespace iplug::igraphics
