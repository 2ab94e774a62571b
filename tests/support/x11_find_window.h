#pragma once
// Test helper: finds a program's window on a test's X server by its title.
#include <X11/Xlib.h>

#include <string>

namespace zib::test {

// The mapped top-level window titled `name`, or 0.
inline Window FindWindow(Display* d, const std::string& name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) {
      char* title = nullptr;
      XWindowAttributes attrs{};
      if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable &&
          XFetchName(d, children[i], &title) && title) {
        if (name == title)
          found = children[i];
      }
      if (title)
        XFree(title);
    }
    if (children)
      XFree(children);
  }
  return found;
}

} // namespace zib::test
