#include "framework/embedded_editor.h"

namespace iplug {

bool EmbeddedEditor::Attach(unsigned long parent, std::string& error) {
  if (window.IsOpen()) {
    error = "the editor is already attached";
    return false;
  }
  if (parent == 0) {
    error = "no parent window";
    return false;
  }
  if (delegate.GetUI()) {
    error = "the editor is open in another view";
    return false;
  }
  igraphics::IGraphics* ui = delegate.OpenEditor();
  if (!ui) {
    error = "the plug-in has no editor";
    return false;
  }
  if (!window.Open(*ui, parent, nullptr, error)) {
    delegate.CloseEditor();
    return false;
  }
  return true;
}

void EmbeddedEditor::Detach() {
  if (!window.IsOpen())
    return;
  window.Close();
  delegate.CloseEditor();
}

void EmbeddedEditor::OnConnectionReadable() {
  if (!window.IsOpen())
    return;
  window.Dispatch([this] {
    delegate.OnUIIdle();
    return igraphics::IControl::NoDeadline;
  });
}

bool EmbeddedEditor::KeyDown(const IKeyPress& key) {
  igraphics::IGraphics* ui = delegate.GetUI();
  return window.IsOpen() && ui && ui->OnKeyDown(0, 0, key);
}

bool EmbeddedEditor::KeyUp(const IKeyPress& key) {
  igraphics::IGraphics* ui = delegate.GetUI();
  return window.IsOpen() && ui && ui->OnKeyUp(0, 0, key);
}

} // namespace iplug
