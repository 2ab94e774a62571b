#pragma once
// iplug::igraphics::X11ErrorTrap: while one lives, X errors on its connection are recorded
// instead of reaching the process's error handler. That handler belongs to whoever loaded us
// (a host), and Xlib's default one ends the process; an error our window caused (a parent the
// host already destroyed, a focus the server refuses) must do neither. Errors on any other
// connection still go to the handler that was there before. The handler is set while at least
// one trap lives and the previous one is put back when the last ends; every trap ends with no
// request of its connection unanswered, so no error of ours can arrive after it. A trap takes
// only errors of the requests made while it lives.
// A program that owns its process (the standalone) calls OwnProcessErrors once: then no
// foreign handler can be reached, and a trap ends without waiting for the server.
// Thread: any; a trap belongs to the thread that made it and is nested in that thread's traps.
#include <string>

typedef struct _XDisplay Display;

namespace iplug::igraphics {

class X11ErrorTrap {
public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // From now on our handler stays set for the whole process, and an error no trap takes (one
  // that arrives after its trap ended) is dropped instead of reaching Xlib's default handler,
  // which would end the process. A trap then ends without a round trip to the server. Only for
  // a program that owns its process: never in a plug-in, whose host has its own handler.
  static void OwnProcessErrors();

  // Waits until the server has answered every request so far; true when any made since the
  // trap was set failed.
  bool Failed();
  // The first error's code (BadWindow, ...), 0 when none came.
  int ErrorCode() const { return errorCode; }
  // "BadWindow (invalid Window parameter)", as the server names the first error; empty when none.
  std::string Describe() const;

private:
  friend struct X11ErrorTrapAccess;
  Display* display;
  unsigned long firstRequest; // the serial of the first request made under the trap
  X11ErrorTrap* outer;
  int errorCode = 0;
};

} // namespace iplug::igraphics
