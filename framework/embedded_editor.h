#pragma once
// iplug::EmbeddedEditor: a plug-in's editor shown inside a host's X11 window and driven by the
// host's main loop instead of a loop of its own. The host watches ConnectionFd() and calls
// OnConnectionReadable() when it is readable, and calls OnTimer() every TimerPeriodMs; the
// VST3 view (run loop) and the CLAP gui (timer and fd support) both sit on this.
// Thread: UI, every operation.
#include <chrono>
#include <string>

#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/x11_window.h"

namespace iplug {

class EmbeddedEditor {
public:
  static constexpr int TimerPeriodMs = 16;

  explicit EmbeddedEditor(igraphics::IGEditorDelegate& delegate) : delegate(delegate) {}
  ~EmbeddedEditor() { Detach(); }
  EmbeddedEditor(const EmbeddedEditor&) = delete;
  EmbeddedEditor& operator=(const EmbeddedEditor&) = delete;

  // Opens the delegate's editor as a child of the X11 window `parent`. False, with the reason
  // in `error`, when the editor is already shown elsewhere, the plug-in has none, or the
  // window cannot be made.
  bool Attach(unsigned long parent, std::string& error);
  // Closes the window and the editor; nothing when not attached.
  void Detach();
  bool IsAttached() const { return window.IsOpen(); }
  unsigned long GetWindowId() const { return window.GetWindowId(); }
  int ConnectionFd() const { return window.GetConnectionFd(); }

  void OnConnectionReadable() { window.PumpEvents(); }
  // Events, a repaint of what is dirty, and the delegate's idle call every 20 ms.
  void OnTimer();
  // Keys a host hands the view instead of the window. True when the editor used the key.
  bool KeyDown(const IKeyPress& key);
  bool KeyUp(const IKeyPress& key);

private:
  igraphics::IGEditorDelegate& delegate;
  igraphics::X11Window window;
  std::chrono::steady_clock::time_point nextIdle{};
};

} // namespace iplug
