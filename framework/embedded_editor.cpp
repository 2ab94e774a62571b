#include "framework/embedded_editor.h"

namespace iplug {

namespace {
constexpr auto IdlePeriod = std::chrono::milliseconds(20);
}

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
  nextIdle = std::chrono::steady_clock::now() + IdlePeriod;
  return true;
}

void EmbeddedEditor::Detach() {
  if (!window.IsOpen())
    return;
  window.Close();
  delegate.CloseEditor();
}

void EmbeddedEditor::OnTimer() {
  if (!window.IsOpen())
    return;
  window.PumpEvents();
  window.Tick();
  const auto now = std::chrono::steady_clock::now();
  if (now >= nextIdle) {
    delegate.OnUIIdle();
    nextIdle = now + IdlePeriod;
  }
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
