/*
 * Ties the lifetime of the delegate's editor context to a window inside the host's. Attach opens
 * the context first and then the window on it, Detach undoes both in reverse, and in between the
 * host's calls drive the window, whose rounds run the delegate's idle call. Keys reach the context
 * only while this window is open.
 */
#include "framework/embedded_editor.h"

namespace iplug {

bool EmbeddedEditor::Attach(ParentWindow parent, std::string& error) {
  if (window.IsOpen()) {
    error = "the editor is already attached";
    return false;
  }
  if (!parent) {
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
#if defined(_WIN32)
  window.SetSelfWaking(true);
  window.SetIdle([this] {
    delegate.OnUIIdle();
    return igraphics::IControl::NoDeadline;
  });
  const bool opened = window.Open(*ui, parent, error);
#else
  const bool opened = window.Open(*ui, parent, nullptr, error);
#endif
  // Without this close the context would stay open, and the next Attach would be refused as open
  // in another view.
  if (!opened) {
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
#if defined(_WIN32)
  window.Dispatch();
#else
  window.Dispatch([this] {
    delegate.OnUIIdle();
    return igraphics::IControl::NoDeadline;
  });
#endif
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
