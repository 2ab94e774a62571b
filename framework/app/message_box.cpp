/*
 * Shows a modal message box in an X11 window of its own, painted with Cairo. ShowMessageBox
 * computes a layout from measured text, Box::Open creates the window for it, and Box::Run handles
 * events until a button, a key, a close request or the caller's callback ends the box. Draw paints
 * into a surface in memory and Present copies that to the window, so a change of state needs both,
 * in that order, while an exposure needs only Present. When the font or the window cannot be had,
 * the caller gets the cancelling answer.
 */
#include "framework/app/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "framework/igraphics/font.h"

namespace iplug {
namespace {

using igraphics::IColor;
using igraphics::IFont;

constexpr float TextSize = 15.0f;
constexpr int Padding = 22;
constexpr int MinWidth = 280;
constexpr int MaxTextWidth = 560;
constexpr int ButtonW = 88, ButtonH = 28, ButtonGap = 10;
constexpr int BandHeight = ButtonH + 2 * 14; // the grey strip that holds the buttons
// The longest sleep while no event arrives, so an idle box still calls whileOpen up to about 50
// times a second.
constexpr int WaitMs = 20;

// UTF-8 bytes after a character's first have the form 10xxxxxx; cutting in front of one would
// split the character.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the UTF-8 character that starts at `from`.
size_t NextBoundary(std::string_view line, size_t from) {
  size_t next = from + 1;
  while (next < line.size() && Continuation(line[next]))
    ++next;
  return next;
}

// Breaks one line into pieces no wider than maxWidth, after a '/' or ' ' where one falls in
// the piece (paths break between folders), else between any two characters; a piece holds
// at least one character.
void WrapLine(std::string_view line, float maxWidth, const std::function<float(std::string_view)>& measure,
              std::vector<std::string>& out) {
  while (!line.empty() && measure(line) > maxWidth) {
    size_t fit = NextBoundary(line, 0);
    // Grows the piece by whole characters while it still fits. The first character is kept even
    // when it alone is too wide, so each round of the outer loop removes something and the loop
    // ends.
    for (size_t next = NextBoundary(line, fit);
         fit < line.size() && measure(line.substr(0, next)) <= maxWidth; next = NextBoundary(line, next))
      fit = next;
    // The separator stays at the end of the upper piece: if "/tmp/shots/a" is what fits of
    // "/tmp/shots/a.png", the pieces are "/tmp/shots/" and "a.png". A separator at index 0 is not
    // used, since it would stand alone.
    const size_t soft = line.substr(0, fit).find_last_of("/ ");
    const size_t cut = soft != std::string_view::npos && soft > 0 ? soft + 1 : fit;
    out.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
  }
  // An empty line also ends up here, so blank lines in the text keep their row.
  out.emplace_back(line);
}

// One box on the screen. It refers to the caller's layout, which must outlive it, and owns the
// display connection, the window and the surface. The destructor frees these, also after an Open
// that failed half-way.
class Box {
public:
  Box(const MessageBoxLayout& l, std::shared_ptr<IFont> f) : layout(l), font(std::move(f)) {}
  ~Box() { Close(); }

  bool Open(unsigned long owner, const std::string& caption);
  MessageBoxAnswer Run(const std::function<bool()>& whileOpen, MessageBoxAnswer cancel);

private:
  void Close();
  void Draw();
  void Present();
  int ButtonAt(int x, int y) const;
  // Returns true when the key answered the box.
  bool OnKey(XKeyEvent& e);

  const MessageBoxLayout& layout;
  std::shared_ptr<IFont> font;
  Display* display = nullptr;
  Window window = 0;
  Window ownerWindow = 0;
  Colormap colormap = 0;
  GC gc = nullptr;
  cairo_surface_t* surface = nullptr;
  XImage image{};
  Atom deleteAtom = 0;
  // Index into layout.buttons, valid at all times. It starts at the first button, so Enter in a
  // new Yes/No box answers Yes.
  int focused = 0;
  // The button the mouse went down on, or -1 while none is held.
  int pressed = -1;
  bool focusTaken = false;
  bool answered = false;
  MessageBoxAnswer answer = MessageBoxAnswer::Ok;
};

bool Box::Open(unsigned long owner, const std::string& caption) {
  // A separate connection has its own event queue, so Run cannot swallow events meant for the
  // owner's window.
  display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const int screen = DefaultScreen(display);
  XVisualInfo info;
  // The surface's pixels are sent without conversion, so the visual must have just this order of
  // red, green and blue.
  if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info) || info.red_mask != 0xff0000 ||
      info.green_mask != 0xff00 || info.blue_mask != 0xff)
    return false;
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return false;
  const Window root = RootWindow(display, screen);
  // Centred over the owner, else over the screen; kept on the screen.
  int cx = DisplayWidth(display, screen) / 2, cy = DisplayHeight(display, screen) / 2;
  ownerWindow = owner;
  XWindowAttributes ownerAttrs{};
  Window child = 0;
  int ox = 0, oy = 0;
  if (owner && XGetWindowAttributes(display, owner, &ownerAttrs) &&
      XTranslateCoordinates(display, owner, root, 0, 0, &ox, &oy, &child)) {
    cx = ox + ownerAttrs.width / 2;
    cy = oy + ownerAttrs.height / 2;
  }
  // The lower bound is applied last, so a box larger than the screen starts at its left edge. A
  // box 280 wide centred on 100 would start at -40 and is moved to 0.
  const int x = std::max(0, std::min(cx - layout.width / 2, DisplayWidth(display, screen) - layout.width));
  const int y = std::max(0, std::min(cy - layout.height / 2, DisplayHeight(display, screen) - layout.height));

  colormap = XCreateColormap(display, root, info.visual, AllocNone);
  XSetWindowAttributes attrs{};
  // The chosen visual may differ from the root window's; without its own colormap and border
  // pixel, creating the window could then fail with BadMatch.
  attrs.colormap = colormap;
  attrs.background_pixel = 0xf0f0f0;
  attrs.border_pixel = 0;
  attrs.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask;
  window = XCreateWindow(display, root, x, y, static_cast<unsigned>(layout.width),
                         static_cast<unsigned>(layout.height), 0, 24, InputOutput, info.visual,
                         CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
  XStoreName(display, window, caption.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
  if (owner)
    XSetTransientForHint(display, window, owner);
  Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
  Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
  // Set before the window is mapped, because window managers read the initial state from this
  // property at that moment.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&modal), 1);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PPosition | PMinSize | PMaxSize;
  hints->x = x;
  hints->y = y;
  hints->min_width = hints->max_width = layout.width;
  hints->min_height = hints->max_height = layout.height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteAtom, 1);
  gc = XCreateGC(display, window, 0, nullptr);

  image.width = layout.width;
  image.height = layout.height;
  image.format = ZPixmap;
  // The image borrows the surface's memory, so what Draw paints is what Present sends. The surface
  // must live as long as the image is used, and it alone frees the pixels.
  image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
  image.byte_order = LSBFirst; // Cairo's native-endian 0x00RRGGBB words on x86-64
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = cairo_image_surface_get_stride(surface);
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0xff00;
  image.blue_mask = 0xff;
  XInitImage(&image);
  // Painted before mapping, so that the first Expose already has a finished picture to copy.
  Draw();
  XMapRaised(display, window);
  XFlush(display);
  return true;
}

// Copes with a partly opened box by testing each resource, and clears them so that a second call
// does nothing. The server's objects go before the connection they were created on.
void Box::Close() {
  if (display) {
    if (gc)
      XFreeGC(display, gc);
    if (window)
      XDestroyWindow(display, window);
    if (colormap)
      XFreeColormap(display, colormap);
    XCloseDisplay(display);
  }
  display = nullptr;
  window = 0;
  gc = nullptr;
  colormap = 0;
  if (surface)
    cairo_surface_destroy(surface);
  surface = nullptr;
}

void Box::Draw() {
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0xf0 / 255.0, 0xf0 / 255.0, 0xf0 / 255.0);
  cairo_rectangle(cr, 0, layout.height - BandHeight, layout.width, BandHeight);
  cairo_fill(cr);
  const IColor ink{255, 0x1a, 0x1a, 0x1a};
  for (size_t i = 0; i < layout.lines.size(); ++i)
    font->DrawText(cr, layout.lines[i], static_cast<float>(layout.textX),
                   static_cast<float>(layout.firstBaseline + static_cast<int>(i) * layout.lineHeight),
                   TextSize, ink);
  // Stands for the height of a capital letter. The baseline below lies half of it under the
  // button's middle, which centres the label's capitals vertically.
  const float capHeight = font->Ascent(TextSize) * 0.72f;
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const MessageBoxLayout::Button& b = layout.buttons[i];
    const bool down = pressed == static_cast<int>(i);
    const bool focus = focused == static_cast<int>(i);
    // With the half-pixel offset, a line of width 1 covers one row of pixels instead of blurring
    // over two.
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
    if (down)
      cairo_set_source_rgb(cr, 0xcc / 255.0, 0xe4 / 255.0, 0xf7 / 255.0);
    else
      cairo_set_source_rgb(cr, 0xe1 / 255.0, 0xe1 / 255.0, 0xe1 / 255.0);
    cairo_fill_preserve(cr);
    if (focus) {
      cairo_set_source_rgb(cr, 0x00, 0x78 / 255.0, 0xd7 / 255.0);
      cairo_set_line_width(cr, 2.0);
    } else {
      cairo_set_source_rgb(cr, 0xad / 255.0, 0xad / 255.0, 0xad / 255.0);
      cairo_set_line_width(cr, 1.0);
    }
    cairo_stroke(cr);
    const float w = font->MeasureText(b.label, TextSize);
    font->DrawText(cr, b.label, b.x + (b.w - w) / 2.0f, std::round(b.y + (b.h + capHeight) / 2.0f), TextSize,
                   ink);
  }
  // A thin edge, so the box stands out from the window beneath even without a frame drawn
  // by a window manager.
  cairo_rectangle(cr, 0.5, 0.5, layout.width - 1, layout.height - 1);
  cairo_set_source_rgb(cr, 0x8c / 255.0, 0x8c / 255.0, 0x8c / 255.0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // XPutImage reads the memory directly, so Cairo must have finished its pending drawing by then.
  cairo_surface_flush(surface);
}

void Box::Present() {
  XPutImage(display, window, gc, &image, 0, 0, 0, 0, static_cast<unsigned>(layout.width),
            static_cast<unsigned>(layout.height));
  XFlush(display);
}

int Box::ButtonAt(int x, int y) const {
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const MessageBoxLayout::Button& b = layout.buttons[i];
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
      return static_cast<int>(i);
  }
  return -1;
}

bool Box::OnKey(XKeyEvent& e) {
  // Index 0 ignores the modifiers: Shift+Y still arrives as XK_y, and Shift+Tab may arrive as
  // XK_Tab, which is why the state is tested below.
  const KeySym key = XLookupKeysym(&e, 0);
  const int n = static_cast<int>(layout.buttons.size());
  // Answers only if the box has such a button, so Y does nothing in a box with just OK.
  auto choose = [&](MessageBoxAnswer a) {
    for (const MessageBoxLayout::Button& b : layout.buttons) {
      if (b.answer == a) {
        answer = a;
        return true;
      }
    }
    return false;
  };
  switch (key) {
  case XK_Return:
  case XK_KP_Enter:
  case XK_space:
    answer = layout.buttons[static_cast<size_t>(focused)].answer;
    return true;
  case XK_Escape:
    return choose(layout.buttons.size() > 1 ? MessageBoxAnswer::No : MessageBoxAnswer::Ok);
  case XK_y:
    return choose(MessageBoxAnswer::Yes);
  case XK_n:
    return choose(MessageBoxAnswer::No);
  case XK_Tab:
  case XK_ISO_Left_Tab:
  case XK_Left:
  case XK_Right: {
    const bool back = key == XK_Left || key == XK_ISO_Left_Tab || (key == XK_Tab && (e.state & ShiftMask));
    // Adding n - 1 steps back without going negative: with two buttons, back from 0 gives (0 + 1)
    // % 2 = 1. A single button stays at 0.
    focused = (focused + (back ? n - 1 : 1)) % n;
    Draw();
    Present();
    return false;
  }
  default:
    return false;
  }
}

// Needs a successful Open. The answer starts as the cancelling one and is replaced only by a
// button or a key that chooses.
MessageBoxAnswer Box::Run(const std::function<bool()>& whileOpen, MessageBoxAnswer cancel) {
  answer = cancel;
  while (!answered) {
    while (!answered && XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.xany.window != window)
        continue;
      switch (e.type) {
      case Expose:
        if (e.xexpose.count == 0)
          Present();
        break;
      // Giving the focus to a window that is not viewable is an error in X, so the request waits
      // for the mapping. It is made once, so a later mapping does not take the focus again.
      case MapNotify:
        // The box holds the keyboard while it is up, with or without a window manager.
        if (!focusTaken)
          XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        focusTaken = true;
        break;
      case KeyPress:
        answered = OnKey(e.xkey);
        break;
      case ButtonPress:
        if (e.xbutton.button == Button1) {
          pressed = ButtonAt(e.xbutton.x, e.xbutton.y);
          // A press beside the buttons leaves the focus where it was, since -1 is no valid index
          // for OnKey.
          if (pressed >= 0)
            focused = pressed;
          Draw();
          Present();
        }
        break;
      case ButtonRelease:
        if (e.xbutton.button == Button1 && pressed >= 0) {
          // A click answers only when the button is released over the button it went down on.
          const int at = ButtonAt(e.xbutton.x, e.xbutton.y);
          if (at == pressed) {
            answer = layout.buttons[static_cast<size_t>(at)].answer;
            answered = true;
          }
          pressed = -1;
          Draw();
          Present();
        }
        break;
      case ClientMessage:
        if (static_cast<Atom>(e.xclient.data.l[0]) == deleteAtom) {
          answer = cancel;
          answered = true;
        }
        break;
      case DestroyNotify:
        // The window is already gone; with 0 here, Close does not destroy it a second time.
        window = 0;
        answer = cancel;
        answered = true;
        break;
      default:
        break;
      }
    }
    if (answered)
      break;
    // Called once the queue is empty, this lets the caller keep its own window alive, or end the
    // box by returning false. An empty function is allowed.
    if (whileOpen && !whileOpen()) {
      answer = cancel;
      break;
    }
    // Xlib may hold events it has already read from the socket, which poll would not see. The
    // XPending loop has drained them first, and has also flushed the output.
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, WaitMs);
  }
  return answer;
}

} // namespace

MessageBoxLayout LayoutMessageBox(std::string_view text, MessageBoxButtons buttons,
                                  const std::function<float(std::string_view)>& measure) {
  MessageBoxLayout l;
  size_t start = 0;
  while (true) {
    // A newline at the end of the text yields one more, empty line: "a\n" becomes "a" and "".
    const size_t end = text.find('\n', start);
    WrapLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
             static_cast<float>(MaxTextWidth), measure, l.lines);
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  float textWidth = 0.0f;
  for (const std::string& line : l.lines)
    textWidth = std::max(textWidth, measure(line));
  if (buttons == MessageBoxButtons::YesNo)
    l.buttons = {{0, 0, ButtonW, ButtonH, MessageBoxAnswer::Yes, "Yes"},
                 {0, 0, ButtonW, ButtonH, MessageBoxAnswer::No, "No"}};
  else
    l.buttons = {{0, 0, ButtonW, ButtonH, MessageBoxAnswer::Ok, "OK"}};
  const int nButtons = static_cast<int>(l.buttons.size());
  const int buttonsWidth = nButtons * ButtonW + (nButtons - 1) * ButtonGap;
  // Rounded up so that a fractional width never cuts into the right padding. Two buttons need 2 *
  // 88 + 10 = 186, or 230 with padding, so a short text gets the minimum of 280.
  l.width =
      std::max({MinWidth, static_cast<int>(std::ceil(textWidth)) + 2 * Padding, buttonsWidth + 2 * Padding});
  l.lineHeight = static_cast<int>(std::lround(TextSize * 1.35f));
  l.textX = Padding;
  l.firstBaseline = Padding + static_cast<int>(std::lround(TextSize));
  const int textHeight = static_cast<int>(l.lines.size()) * l.lineHeight;
  // One line of text gives 22 + 20 + 22 + 56 = 120, which puts the buttons at y = 120 - 56 + 14 =
  // 78.
  l.height = Padding + textHeight + Padding + BandHeight;
  // The row ends at the right padding: in a box 280 wide, Yes starts at 280 - 22 - 186 = 72 and No
  // at 72 + 98 = 170.
  int x = l.width - Padding - buttonsWidth;
  for (MessageBoxLayout::Button& b : l.buttons) {
    b.x = x;
    b.y = l.height - BandHeight + (BandHeight - ButtonH) / 2;
    x += ButtonW + ButtonGap;
  }
  return l;
}

MessageBoxAnswer ShowMessageBox(unsigned long owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, const std::function<bool()>& whileOpen) {
  const MessageBoxAnswer cancel =
      buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
  std::shared_ptr<IFont> font = IFont::FromResource("Roboto-Regular.ttf");
  if (!font)
    return cancel;
  const MessageBoxLayout layout =
      LayoutMessageBox(text, buttons, [&](std::string_view s) { return font->MeasureText(s, TextSize); });
  // Declared after the layout, so it is destroyed first and its reference stays valid throughout.
  Box box(layout, font);
  if (!box.Open(owner, caption))
    return cancel;
  return box.Run(whileOpen, cancel);
}

} // namespace iplug
