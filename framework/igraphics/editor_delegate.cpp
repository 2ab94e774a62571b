/*
 * Owns the editor's graphics context between open and close; OpenEditor lays out only a context it
 * has just built and returns an open one untouched.
 */
#include "framework/igraphics/editor_delegate.h"

namespace iplug::igraphics {

IGEditorDelegate::~IGEditorDelegate() { CloseEditor(); }

IGraphics* IGEditorDelegate::OpenEditor() {
  if (ui)
    return ui.get();
  if (!mMakeGraphicsFunc)
    return nullptr;
  ui.reset(mMakeGraphicsFunc());
  if (ui)
    LayoutUI(*ui);
  return ui.get();
}

void IGEditorDelegate::CloseEditor() { ui.reset(); }

void IGEditorDelegate::LayoutUI(IGraphics& graphics) {
  if (mLayoutFunc)
    mLayoutFunc(&graphics);
}

} // namespace iplug::igraphics
