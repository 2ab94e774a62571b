#pragma once
// iplug::EmbeddedEditor: a plug-in's editor shown inside a host's window and driven by the
// host's main loop instead of a loop of its own. On Linux the parent is an X11 window id: the
// host watches ConnectionFd() (readable on input, on a published frame and at the window's next
// deadline) and calls OnConnectionReadable() when it is readable; no timer is needed. On Windows
// the parent is an HWND: the editor's child window gets its messages from the host's pump and
// wakes itself (a posted message for a published frame, a one-shot timer for the next deadline).
// The VST3 view and the CLAP gui both sit on this.
// Thread: UI, every operation.
#include <string>

#include "framework/igraphics/editor_delegate.h"
#if defined(_WIN32)
#include "framework/igraphics/win32_window.h"
#else
#include "framework/igraphics/x11_window.h"
#endif

namespace iplug {

class EmbeddedEditor {
public:
  explicit EmbeddedEditor(igraphics::IGEditorDelegate& delegate) : delegate(delegate) {}
  ~EmbeddedEditor() { Detach(); }
  EmbeddedEditor(const EmbeddedEditor&) = delete;
  EmbeddedEditor& operator=(const EmbeddedEditor&) = delete;

#if defined(_WIN32)
  using ParentWindow = void*; // an HWND
#else
  using ParentWindow = unsigned long; // an X11 window id
#endif
  // Opens the delegate's editor as a child of the window `parent`. False, with the reason
  // in `error`, when the editor is already shown elsewhere, the plug-in has none, or the
  // window cannot be made.
  bool Attach(ParentWindow parent, std::string& error);
  // Closes the window and the editor; nothing when not attached.
  void Detach();
  bool IsAttached() const { return window.IsOpen(); }
#if defined(_WIN32)
  void* GetWindowHandle() const { return window.GetWindowHandle(); }
  // The area the host gives the editor: filled, the pedal centred (Win32Window::SetHostArea).
  void SetHostArea(int width, int height) { window.SetHostArea(width, height); }
#else
  unsigned long GetWindowId() const { return window.GetWindowId(); }
  int ConnectionFd() { return window.GetWaitFd(); }
  // The area the host gives the editor: filled, the pedal centred (X11Window::SetHostArea).
  void SetHostArea(int width, int height) { window.SetHostArea(width, height); }
#endif

  // One round of the window: events, a repaint of what is dirty, the delegate's idle call.
  void OnConnectionReadable();
  // A host timer, should a host call one: the same round.
  void OnTimer() { OnConnectionReadable(); }
  // Keys a host hands the view instead of the window. True when the editor used the key.
  bool KeyDown(const IKeyPress& key);
  bool KeyUp(const IKeyPress& key);

private:
  igraphics::IGEditorDelegate& delegate;
#if defined(_WIN32)
  igraphics::Win32Window window;
#else
  igraphics::X11Window window;
#endif
};

} // namespace iplug
