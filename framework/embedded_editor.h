#pragma once
// iplug::EmbeddedEditor: a plug-in's editor shown inside a host's X11 window and driven by the
// host's main loop instead of a loop of its own. The host watches ConnectionFd() (readable on
// input, on a published frame and at the window's next deadline) and calls
// OnConnectionReadable() when it is readable; no timer is needed. The VST3 view (run loop) and
// the CLAP gui (posix-fd support) both sit on this.
// Thread: UI, every operation.
#include <string>

#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/x11_window.h"

namespace iplug {

class EmbeddedEditor {
public:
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
  int ConnectionFd() { return window.GetWaitFd(); }
  // The area the host gives the editor: filled, the pedal centred (X11Window::SetHostArea).
  void SetHostArea(int width, int height) { window.SetHostArea(width, height); }

  // One round of the window: events, a repaint of what is dirty, the delegate's idle call.
  void OnConnectionReadable();
  // A host timer, should a host call one: the same round.
  void OnTimer() { OnConnectionReadable(); }
  // Keys a host hands the view instead of the window. True when the editor used the key.
  bool KeyDown(const IKeyPress& key);
  bool KeyUp(const IKeyPress& key);

private:
  igraphics::IGEditorDelegate& delegate;
  igraphics::X11Window window;
};

} // namespace iplug
