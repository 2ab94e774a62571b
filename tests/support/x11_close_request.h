#pragma once
// Test helper: what a window manager sends when the user closes a window.
#include <X11/Xlib.h>

namespace zib::test {

inline void SendCloseRequest(Display* display, Window w) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, w, False, NoEventMask, &close);
  XFlush(display);
}

} // namespace zib::test
