#include "framework/igraphics/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/igraphics/x11_error_trap.h"

namespace iplug::igraphics {
namespace {

// A host's area is filled up to this many pixels a side: no screen is larger, and the drawing
// surface stays bounded (64 MB) whatever size a host reports.
constexpr int LargestArea = 4096;

IMouseMod ModifiersFrom(unsigned int state, unsigned int button) {
  IMouseMod mod;
  mod.L = button == Button1 || (state & Button1Mask);
  mod.R = button == Button3 || (state & Button3Mask);
  mod.S = state & ShiftMask;
  mod.C = state & ControlMask;
  mod.A = state & Mod1Mask;
  return mod;
}

bool InputEvent(int type) {
  return type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == EnterNotify ||
         type == LeaveNotify || type == KeyPress || type == KeyRelease;
}

} // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z)
    return 'A' + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z)
    return 'A' + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9)
    return '0' + static_cast<int>(keysym - XK_0);
  if (keysym >= XK_F1 && keysym <= XK_F12)
    return vk::F1 + static_cast<int>(keysym - XK_F1);
  switch (keysym) {
  case XK_BackSpace:
    return vk::Back;
  case XK_Tab:
    return vk::Tab;
  case XK_Return:
  case XK_KP_Enter:
    return vk::Return;
  case XK_Shift_L:
  case XK_Shift_R:
    return vk::Shift;
  case XK_Control_L:
  case XK_Control_R:
    return vk::Control;
  case XK_Alt_L:
  case XK_Alt_R:
    return vk::Menu;
  case XK_Escape:
    return vk::Escape;
  case XK_space:
    return vk::Space;
  case XK_Prior:
    return vk::PageUp;
  case XK_Next:
    return vk::PageDown;
  case XK_End:
    return vk::End;
  case XK_Home:
    return vk::Home;
  case XK_Left:
    return vk::Left;
  case XK_Up:
    return vk::Up;
  case XK_Right:
    return vk::Right;
  case XK_Down:
    return vk::Down;
  case XK_Delete:
    return vk::Delete;
  default:
    return 0;
  }
}

X11Window::X11Window() = default;

X11Window::~X11Window() { Close(); }

bool X11Window::Open(IGraphics& g, unsigned long parent, const char* title, std::string& error) {
  Close();
  display = XOpenDisplay(nullptr);
  if (!display) {
    error = "cannot open the X display";
    const char* name = std::getenv("DISPLAY");
    error += name ? std::string(" \"") + name + "\"" : std::string(" (DISPLAY is not set)");
    return false;
  }
  const int screen = DefaultScreen(display);
  XVisualInfo info;
  if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info) || info.red_mask != 0xff0000 ||
      info.green_mask != 0xff00 || info.blue_mask != 0xff) {
    error = "the X display offers no 24-bit true-colour visual";
    XCloseDisplay(display);
    display = nullptr;
    return false;
  }
  graphics = &g;
  embedded = parent != 0;
  closeRequested = false;
  visual = info.visual;
  // A parent that does not exist (or goes while we build) fails the requests below; the server
  // is asked for its verdict before the window counts as open.
  std::string refusal;
  {
    X11ErrorTrap trap(display);
    Create(parent, title);
    if (trap.Failed())
      refusal = trap.Describe();
  }
  if (!refusal.empty()) {
    error = "the X server refused the window";
    error += embedded ? " in the host's window: " : ": ";
    error += refusal;
    Close();
    return false;
  }
  graphics->OnWindowResize(shownWidth, shownHeight, !embedded);
  graphics->SetWindowBackend(this);
  graphics->SetAllControlsDirty();
  return true;
}

void X11Window::Create(unsigned long parent, const char* title) {
  Visual* v = static_cast<Visual*>(visual);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  colormap = XCreateColormap(display, root, v, AllocNone);
  XSetWindowAttributes attrs{};
  attrs.colormap = colormap;
  // What the server shows of the window before the first image arrives: black for a window of
  // its own, the surround in a host's area, which is mostly beside the pedal.
  const IColor& surround = graphics->GetSurroundColor();
  attrs.background_pixel =
      embedded ? (static_cast<unsigned long>(surround.R) << 16) | (surround.G << 8) | surround.B : 0;
  attrs.border_pixel = 0;
  attrs.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                     FocusChangeMask;
  int w = graphics->WindowWidth(), h = graphics->WindowHeight();
  parentWindow = embedded ? parent : 0;
  hostWidth = hostHeight = 0;
  if (embedded) {
    // The host's window is the editor's area: its size now, and its resizes from now on.
    XSelectInput(display, parent, StructureNotifyMask);
    XWindowAttributes area{};
    if (XGetWindowAttributes(display, parent, &area)) {
      hostWidth = std::min(area.width, LargestArea);
      hostHeight = std::min(area.height, LargestArea);
    }
    w = std::max(w, hostWidth);
    h = std::max(h, hostHeight);
  }
  shownWidth = w;
  shownHeight = h;
  int x = 0, y = 0;
  if (!embedded) {
    x = std::max(0, (DisplayWidth(display, screen) - w) / 2);
    y = std::max(0, (DisplayHeight(display, screen) - h) / 2);
  }
  window = XCreateWindow(display, embedded ? parent : root, x, y, w, h, 0, 24, InputOutput, v,
                         CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
  if (!embedded) {
    XStoreName(display, window, title ? title : "");
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if (title)
      XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PSize;
    hints->x = x;
    hints->y = y;
    hints->width = w;
    hints->height = h;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {static_cast<Atom>(deleteAtom)};
    XSetWMProtocols(display, window, protocols, 1);
  }
  gc = XCreateGC(display, window, 0, nullptr);
  cursors[0] = XCreateFontCursor(display, XC_left_ptr);
  cursors[1] = XCreateFontCursor(display, XC_hand2);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported); // held keys: one press, one release
  XMapWindow(display, window);
}

void X11Window::Close() {
  if (!display)
    return;
  CloseWaitSet();
  if (graphics)
    graphics->SetWindowBackend(nullptr);
  graphics = nullptr;
  imageSurface = nullptr;
  {
    // The host may have destroyed its window, and ours with it, before telling us.
    X11ErrorTrap trap(display);
    for (unsigned long& c : cursors) {
      if (c)
        XFreeCursor(display, c);
      c = 0;
    }
    if (gc)
      XFreeGC(display, static_cast<GC>(gc));
    gc = nullptr;
    if (window)
      XDestroyWindow(display, window);
    window = 0;
    if (colormap)
      XFreeColormap(display, colormap);
    colormap = 0;
  }
  XCloseDisplay(display);
  display = nullptr;
}

int X11Window::GetConnectionFd() const { return display ? ConnectionNumber(display) : -1; }

void X11Window::PumpEvents() {
  if (!display)
    return;
  X11ErrorTrap trap(display);
  while (display && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    HandleEvent(&event);
  }
}

void X11Window::HandleEvent(void* raw) {
  XEvent& e = *static_cast<XEvent*>(raw);
  if (graphics && parentWindow && e.type == ConfigureNotify && e.xconfigure.window == parentWindow) {
    hostWidth = std::min(e.xconfigure.width, LargestArea);
    hostHeight = std::min(e.xconfigure.height, LargestArea);
    FitHostArea();
    return;
  }
  if (!graphics || e.xany.window != window)
    return;
  if (!inputEnabled && InputEvent(e.type))
    return;
  switch (e.type) {
  case Expose:
    exposed.push_back({e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height});
    break;
  case ConfigureNotify:
    shownWidth = e.xconfigure.width;
    shownHeight = e.xconfigure.height;
    // A top-level window scales the pedal to what the user made of it; a host's area keeps
    // the pedal's scale around it.
    graphics->OnWindowResize(shownWidth, shownHeight, !embedded);
    break;
  case ButtonPress:
    if (e.xbutton.button >= Button1 && e.xbutton.button <= Button3) {
      if (embedded)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
      pointerX = static_cast<float>(e.xbutton.x);
      pointerY = static_cast<float>(e.xbutton.y);
      graphics->OnMouseDown(pointerX, pointerY, ModifiersFrom(e.xbutton.state, e.xbutton.button));
    }
    break;
  case ButtonRelease:
    if (e.xbutton.button >= Button1 && e.xbutton.button <= Button3) {
      pointerX = static_cast<float>(e.xbutton.x);
      pointerY = static_cast<float>(e.xbutton.y);
      graphics->OnMouseUp(pointerX, pointerY, ModifiersFrom(e.xbutton.state, e.xbutton.button));
    }
    break;
  case MotionNotify:
  case EnterNotify:
    pointerX = static_cast<float>(e.type == MotionNotify ? e.xmotion.x : e.xcrossing.x);
    pointerY = static_cast<float>(e.type == MotionNotify ? e.xmotion.y : e.xcrossing.y);
    graphics->OnMouseMove(pointerX, pointerY, ModifiersFrom(e.xmotion.state, 0));
    break;
  case LeaveNotify:
    if (e.xcrossing.mode == NotifyNormal)
      graphics->OnMouseOut();
    break;
  case KeyPress:
  case KeyRelease: {
    char text[8] = {};
    KeySym keysym = 0;
    XLookupString(&e.xkey, text, sizeof text - 1, &keysym, nullptr);
    const KeySym plain = XLookupKeysym(&e.xkey, 0);
    const unsigned int state = e.xkey.state;
    const IKeyPress key(text, VirtualKeyFromKeysym(plain ? plain : keysym), state & ShiftMask,
                        state & ControlMask, state & Mod1Mask);
    if (e.type == KeyPress && keyFilter && keyFilter(key))
      break;
    if (e.type == KeyPress)
      graphics->OnKeyDown(pointerX, pointerY, key);
    else
      graphics->OnKeyUp(pointerX, pointerY, key);
    break;
  }
  case ClientMessage:
    if (static_cast<unsigned long>(e.xclient.data.l[0]) == deleteAtom && inputEnabled)
      closeRequested = true;
    break;
  case DestroyNotify:
    window = 0;
    closeRequested = true;
    break;
  default:
    break;
  }
}

void X11Window::UpdateImage() {
  cairo_surface_t* surface = graphics->GetSurface();
  // A resize frees the old surface; the new one may get the same address, so the header is
  // reused only while size and pixel memory are the same too.
  const XImage* current = imageHeader.empty() ? nullptr : reinterpret_cast<const XImage*>(imageHeader.data());
  if (imageSurface == surface && current && current->width == cairo_image_surface_get_width(surface) &&
      current->height == cairo_image_surface_get_height(surface) &&
      current->data == reinterpret_cast<char*>(cairo_image_surface_get_data(surface)))
    return;
  imageHeader.assign(sizeof(XImage), 0);
  XImage* image = reinterpret_cast<XImage*>(imageHeader.data());
  image->width = cairo_image_surface_get_width(surface);
  image->height = cairo_image_surface_get_height(surface);
  image->format = ZPixmap;
  image->data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
  image->byte_order = LSBFirst; // Cairo keeps native-endian 0x00RRGGBB words; x86-64 is LSB first
  image->bitmap_unit = 32;
  image->bitmap_bit_order = LSBFirst;
  image->bitmap_pad = 32;
  image->depth = 24;
  image->bytes_per_line = cairo_image_surface_get_stride(surface);
  image->bits_per_pixel = 32;
  image->red_mask = 0xff0000;
  image->green_mask = 0xff00;
  image->blue_mask = 0xff;
  XInitImage(image);
  imageSurface = surface;
  // A new surface (a resize dirtied every control): what the server shows is known again once
  // it has been sent whole.
  sent.assign(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height), 0);
  sentValid = false;
}

bool X11Window::Show(const PixelRect& r, bool always) {
  XImage* image = reinterpret_cast<XImage*>(imageHeader.data());
  const int x = std::clamp(r.x, 0, image->width), y = std::clamp(r.y, 0, image->height);
  const int w = std::min(r.x + r.w, image->width) - x, h = std::min(r.y + r.h, image->height) - y;
  if (w <= 0 || h <= 0)
    return false;
  // Until one repaint has covered the whole surface the server's copy is not known.
  if (!sentValid) {
    always = true;
    sentValid = x == 0 && y == 0 && w == image->width && h == image->height;
  }
  // `sent` mirrors what the server holds; only the rows that differ from it go out, and a
  // repaint that changed no pixel sends nothing.
  const size_t stride = static_cast<size_t>(image->bytes_per_line);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  const char* pixels = image->data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
  char* mirror = sent.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
  int first = h, last = -1;
  for (int row = 0; row < h; ++row) {
    const size_t offset = static_cast<size_t>(row) * stride;
    if (always || std::memcmp(pixels + offset, mirror + offset, rowBytes) != 0) {
      std::memcpy(mirror + offset, pixels + offset, rowBytes);
      first = std::min(first, row);
      last = row;
    }
  }
  if (last < first)
    return false;
  XPutImage(display, window, static_cast<GC>(gc), image, x, y + first, x, y + first, w, last - first + 1);
  ++counts.imagesSent;
  return true;
}

void X11Window::Tick() {
  if (!display || !window || !graphics)
    return;
  painted.clear();
  graphics->PaintDirty(painted);
  if (painted.empty() && exposed.empty())
    return; // nothing to send: no request, no trap
  X11ErrorTrap trap(display);
  if (!painted.empty())
    ++counts.paints;
  UpdateImage();
  bool anySent = false;
  for (const PixelRect& r : painted)
    anySent = Show(r, false) || anySent;
  for (const PixelRect& r : exposed)
    Show(r, true);
  if (anySent || !exposed.empty())
    XFlush(display);
  exposed.clear();
}

void X11Window::SetCursor(ECursor cursor) {
  if (display && window) {
    X11ErrorTrap trap(display);
    XDefineCursor(display, window, cursors[cursor == ECursor::HAND ? 1 : 0]);
  }
}

void X11Window::RequestSize(int width, int height) {
  if (!display || !window || width <= 0 || height <= 0)
    return;
  if (embedded) {
    FitHostArea(); // the context is already the new size; the host's area may hold more
    return;
  }
  X11ErrorTrap trap(display);
  XResizeWindow(display, window, width, height);
}

void X11Window::SetHostArea(int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  hostWidth = std::min(width, LargestArea);
  hostHeight = std::min(height, LargestArea);
  FitHostArea();
}

void X11Window::FitHostArea() {
  if (!display || !window || !graphics || !embedded)
    return;
  const PixelRect pedal = graphics->DesignPixels();
  const int w = std::max(pedal.w, hostWidth), h = std::max(pedal.h, hostHeight);
  if (w != shownWidth || h != shownHeight) {
    X11ErrorTrap trap(display);
    XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    return; // the server's ConfigureNotify brings the new size to the context
  }
  // The window keeps its size (the pedal's scale changed): no event will come, so the context
  // follows now and the next round shows it.
  graphics->OnWindowResize(w, h, false);
  graphics->GetWakeSignal().Notify();
}

} // namespace iplug::igraphics
