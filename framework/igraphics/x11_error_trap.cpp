#include "framework/igraphics/x11_error_trap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace iplug::igraphics {

struct X11ErrorTrapAccess {
  static int OnError(Display* display, XErrorEvent* event);
};

namespace {

// Guards the install count and the handler swap; never taken by the handler itself.
std::mutex installLock;
int installedTraps = 0;
// The handler that was set before ours; errors that are not ours go to it.
std::atomic<XErrorHandler> previousHandler{nullptr};
// Set once by a program that owns its process: our handler stays and late errors are dropped.
std::atomic<bool> processOwned{false};
// Xlib calls the handler on the thread that read the error off the connection, which is the
// thread making calls on it: that thread's traps are the ones to look in.
thread_local X11ErrorTrap* innermost = nullptr;

void Install() {
  std::lock_guard<std::mutex> hold(installLock);
  if (installedTraps++ == 0)
    previousHandler.store(XSetErrorHandler(&X11ErrorTrapAccess::OnError));
}

void Uninstall() {
  std::lock_guard<std::mutex> hold(installLock);
  if (--installedTraps > 0)
    return;
  const XErrorHandler current = XSetErrorHandler(previousHandler.load());
  // Someone set a handler of their own while ours was in place: theirs stays.
  if (current != &X11ErrorTrapAccess::OnError)
    XSetErrorHandler(current);
}

} // namespace

int X11ErrorTrapAccess::OnError(Display* display, XErrorEvent* event) {
  for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
    // An error of a request made before the trap is not the trap's (a late one, say).
    if (trap->display == display && event->serial >= trap->firstRequest) {
      if (!trap->errorCode)
        trap->errorCode = event->error_code;
      return 0;
    }
  }
  const XErrorHandler previous = previousHandler.load();
  return previous ? previous(display, event) : 0;
}

void X11ErrorTrap::OwnProcessErrors() {
  std::lock_guard<std::mutex> hold(installLock);
  if (processOwned.exchange(true))
    return;
  // Counted as a trap that never ends: the handler is set now and stays.
  if (installedTraps++ == 0)
    XSetErrorHandler(&X11ErrorTrapAccess::OnError);
  previousHandler.store(nullptr);
}

X11ErrorTrap::X11ErrorTrap(Display* d) : display(d), firstRequest(XNextRequest(d)), outer(innermost) {
  Install();
  innermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors of requests still unanswered would come after the trap, to the previous handler;
  // in a process of our own that handler drops them, so there is nothing to wait for.
  if (!processOwned.load(std::memory_order_relaxed) &&
      XNextRequest(display) - 1 > XLastKnownRequestProcessed(display))
    XSync(display, False);
  innermost = outer;
  Uninstall();
}

bool X11ErrorTrap::Failed() {
  XSync(display, False);
  return errorCode != 0;
}

std::string X11ErrorTrap::Describe() const {
  if (!errorCode)
    return {};
  char text[128] = {};
  XGetErrorText(display, errorCode, text, sizeof text - 1);
  return text;
}

} // namespace iplug::igraphics
