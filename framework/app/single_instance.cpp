#include "framework/app/single_instance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "framework/igraphics/x11_error_trap.h"
#include "platform/data_folder.h"

namespace iplug {
namespace {

namespace fs = std::filesystem;

fs::path LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return runtime;
  return zib::platform::PerUserTemporaryFolder();
}

// The title of `w`: _NET_WM_NAME (UTF-8) when set, else WM_NAME.
std::string TitleOf(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data)
    XFree(data);
  if (!title.empty())
    return title;
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Top-level windows are children of the root, or of a window manager's frame one or two
// levels down; searched breadth first.
Window FindTitled(Display* d, Window root, std::string_view title) {
  std::vector<Window> level{root};
  for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (Window parent : level) {
      Window r = 0, p = 0, *children = nullptr;
      unsigned int n = 0;
      if (!XQueryTree(d, parent, &r, &p, &children, &n))
        continue;
      for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable &&
            TitleOf(d, children[i]) == title) {
          const Window found = children[i];
          XFree(children);
          return found;
        }
        next.push_back(children[i]);
      }
      if (children)
        XFree(children);
    }
    level = std::move(next);
  }
  return 0;
}

} // namespace

std::string SingleInstanceLockName(const std::string& name, const std::string& display) {
  std::string safe = display;
  for (char& c : safe) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok)
      c = '_';
  }
  return name + "-" + safe + ".lock";
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
  fs::path folder;
  try {
    folder = LockFolder();
  } catch (const fs::filesystem_error&) {
    return; // no folder for the lock: better to run than to refuse
  }
  const char* display = std::getenv("DISPLAY");
  const fs::path path = folder / SingleInstanceLockName(name, display ? display : "");
  lock = zib::platform::TryLockFile(path);
  if (lock.Valid())
    return;
  // Either another process holds the lock or the file cannot be opened for writing (or is no
  // regular file); only the first means another instance runs.
  first = !zib::platform::LockFileHeldElsewhere(path);
}

SingleInstanceGuard::~SingleInstanceGuard() { zib::platform::ReleaseLockFile(lock); }

bool RaiseWindowTitled(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    return false;
  Window w = 0;
  {
    // Windows may vanish while we walk the tree; their errors must not end this process.
    igraphics::X11ErrorTrap trap(d);
    const Window root = DefaultRootWindow(d);
    w = FindTitled(d, root, title);
    if (w) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = 1; // a request from an application
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
      XRaiseWindow(d, w);
    }
  }
  XCloseDisplay(d);
  return w != 0;
}

} // namespace iplug
