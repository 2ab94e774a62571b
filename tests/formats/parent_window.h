#pragma once
// A host's window under a private Xvfb server: the parent an editor embeds in, and the pixels
// of whatever window the editor made inside it, read back from the server.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "tests/support/xvfb_server.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace zib::test {

class ParentWindow {
public:
  // Starts the server, points DISPLAY at it and maps a parent window larger than the editor.
  bool Open() {
    if (!xvfb.Start())
      return false;
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    display = XOpenDisplay(nullptr);
    if (!display)
      return false;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 800, 0, 0, 0x202020);
    XMapWindow(display, window);
    XSync(display, False);
    return true;
  }
  ~ParentWindow() {
    if (display) {
      XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
  }

  unsigned long Id() const { return window; }

  // Another mapped top-level window of the host's, its resizes and its end.
  unsigned long MakeWindow(int width = 400, int height = 800) {
    const Window w =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0x202020);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
  }
  void ResizeWindow(unsigned long w, int width, int height) {
    XResizeWindow(display, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
  }
  void DestroyWindow(unsigned long w) {
    XDestroyWindow(display, w);
    XSync(display, False);
  }

  // Every window on the server, at any depth.
  size_t WindowCount() {
    XSync(display, False);
    return CountBelow(DefaultRootWindow(display)) + 1;
  }

  // The windows the editor made inside ours (or inside another window of the host's).
  std::vector<Window> Children() { return Children(window); }
  std::vector<Window> Children(Window w) {
    XSync(display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, w, &root, &parent, &children, &count)) {
      result.assign(children, children + count);
      XFree(children);
    }
    return result;
  }

  struct Region {
    int x, y, width, height;
  };
  // The distinct colours the server shows in a region of window w, sampled every 3 pixels.
  std::set<unsigned long> Colours(Window w, Region r) {
    std::set<unsigned long> colours;
    XSync(display, False);
    XImage* image = XGetImage(display, w, r.x, r.y, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!image)
      return colours;
    for (int y = 0; y < r.height; y += 3)
      for (int x = 0; x < r.width; x += 3)
        colours.insert(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return colours;
  }

  // Every pixel of the top-left width x height of window w as the server shows it, 0x00RRGGBB,
  // row by row; empty when it cannot be read.
  std::vector<uint32_t> Pixels(Window w, int width, int height) {
    std::vector<uint32_t> pixels;
    XSync(display, False);
    XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
      return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff));
    XDestroyImage(image);
    return pixels;
  }

  // A key pressed or let go, sent to window w as the server would deliver it there.
  void SendKey(Window w, unsigned long keysym, bool press) {
    XEvent e{};
    e.xkey.type = press ? KeyPress : KeyRelease;
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(display, keysym);
    XSendEvent(display, w, True, press ? KeyPressMask : KeyReleaseMask, &e);
    XSync(display, False);
  }

  bool Size(Window w, int& width, int& height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, w, &attributes))
      return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }

private:
  size_t CountBelow(Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    size_t total = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i)
        total += 1 + CountBelow(children[i]);
      XFree(children);
    }
    return total;
  }

  zib::test::XvfbServer xvfb;
  Display* display = nullptr;
  Window window = 0;
};

// The editor fills the 400 x 800 parent with the 296 x 711 pedal centred at (52, 44): the
// display sits at (92, 126) - (308, 341); the pedal is everything around it.
inline constexpr ParentWindow::Region DisplayArea{100, 134, 200, 200};
inline constexpr ParentWindow::Region PedalArea{52, 364, 296, 380};

} // namespace zib::test
