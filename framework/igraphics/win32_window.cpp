/*
 * Puts the graphics context's Cairo surface on a child window and feeds that window's messages to
 * the context. WindowProc finds the object through the window's user data and hands each message
 * to HandleMessage; input goes to the context and is usually followed by Repaint, which copies the
 * changed rectangles out through Show. Wake messages and the deadline timer lead to Dispatch,
 * which repaints, runs the idle work and arms the next wake-up. The hwnd and graphics members are
 * both set only while the window is open, so most methods test them first and do nothing
 * otherwise.
 */
#if defined(_WIN32)
#include "framework/igraphics/win32_window.h"

#include <cairo.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>

namespace iplug::igraphics {
namespace {

constexpr const wchar_t* ClassName = L"ZibEditorWindow";
constexpr UINT_PTR DeadlineTimer = 1;
// The largest host area filled, so that no size a host reports makes an unbounded surface.
constexpr int LargestArea = 4096;

HINSTANCE ThisModule() {
  // The module this code is linked into: the program, or the plug-in DLL inside a host.
  HMODULE module = nullptr;
  // Looks the module up by an address inside it, so a DLL gets its own handle and not the host
  // program's. The reference count is left alone, so no FreeLibrary is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The object pointer given to CreateWindowExW is stored at WM_NCCREATE; a message that comes
// earlier, or after the slot is cleared, finds null and takes the default path.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  intptr_t result = 0;
  if (self && self->HandleMessage(message, wParam, lParam, result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class belongs to the module and outlives a window, so a second editor finds it registered
// and must not register it again.
bool RegisterClassOnce(HINSTANCE module) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(module, ClassName, &existing))
    return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // With this style the second press of a double click arrives as a DBLCLK message, which
  // HandleMessage treats as another press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = ClassName;
  return RegisterClassExW(&wc) != 0;
}

IMouseMod ModifiersFrom(WPARAM keys) {
  IMouseMod mod;
  mod.L = keys & MK_LBUTTON;
  mod.R = keys & MK_RBUTTON;
  mod.S = keys & MK_SHIFT;
  mod.C = keys & MK_CONTROL;
  // Mouse messages carry no flag for Alt, so its state is read from the keyboard; a negative value
  // means the key is down.
  mod.A = GetKeyState(VK_MENU) < 0;
  return mod;
}

// Virtual-key codes of letters, digits and Space equal their ASCII codes, so the code serves as
// the text. Letters are upper case whatever Shift says, and other keys have empty text.
IKeyPress KeyFrom(WPARAM vkCode) {
  char text[2] = {};
  const int code = static_cast<int>(vkCode);
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == VK_SPACE)
    text[0] = static_cast<char>(code);
  return IKeyPress(text, code, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                   GetKeyState(VK_MENU) < 0);
}

// The thread pool's wait fired: the UI thread runs the round. Thread: a pool thread.
void CALLBACK OnWake(void* hwnd, BOOLEAN) { PostMessageW(static_cast<HWND>(hwnd), Win32WakeMessage, 0, 0); }

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

Win32Window::Win32Window() = default;

Win32Window::~Win32Window() { Close(); }

bool Win32Window::Open(IGraphics& g, void* parent, std::string& error) {
  Close();
  if (!parent || !IsWindow(static_cast<HWND>(parent))) {
    error = "no parent window";
    return false;
  }
  const HINSTANCE module = ThisModule();
  if (!RegisterClassOnce(module)) {
    error = "cannot register the editor's window class";
    return false;
  }
  // Set before the window exists and undone if creation fails, so a failed Open leaves the object
  // closed.
  graphics = &g;
  HWND created =
      CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, g.WindowWidth(),
                      g.WindowHeight(), static_cast<HWND>(parent), nullptr, module, this);
  if (!created) {
    graphics = nullptr;
    error = "cannot create the editor's window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Until this assignment HandleMessage declines what CreateWindowExW sends, the first WM_SIZE
  // included, because hwnd is still null.
  hwnd = created;
  graphics->SetWindowBackend(this);
  graphics->SetAllControlsDirty();
  // The first round paints the window: it is due at once.
  graphics->GetWakeSignal().Notify();
  // SetSelfWaking may have been called before Open, when ArmWait had no window to post to; the
  // wait is registered here instead.
  if (selfWaking)
    ArmWait();
  return true;
}

// Can be called repeatedly, and after the host has destroyed the window. The wait goes first,
// since its callback posts to the window and it watches the context's signal.
void Win32Window::Close() {
  DisarmWait();
  if (graphics)
    graphics->SetWindowBackend(nullptr);
  HWND h = static_cast<HWND>(hwnd);
  hwnd = nullptr;
  if (h && IsWindow(h)) {
    // With the slot cleared, the messages DestroyWindow sends go to the default procedure and do
    // not re-enter this object.
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    if (timerSet)
      KillTimer(h, DeadlineTimer);
    DestroyWindow(h);
  }
  timerSet = false;
  graphics = nullptr;
  tracking = captured = false;
  // Open begins with Close, so a host area given before Open is forgotten; SetHostArea has to
  // follow it.
  hosted = false;
}

// Turning it on resumes from the last noted deadline; turning it off cancels both wake-ups, and
// the caller's loop must then call Dispatch.
void Win32Window::SetSelfWaking(bool on) {
  selfWaking = on;
  if (on) {
    ArmWait();
    ArmTimer(deadline);
  } else {
    DisarmWait();
    if (timerSet && hwnd)
      KillTimer(static_cast<HWND>(hwnd), DeadlineTimer);
    timerSet = false;
  }
}

// Each registration posts at most one message, so wake-ups cannot pile up while the UI thread is
// busy. A wait already registered is kept.
void Win32Window::ArmWait() {
  if (wait || !hwnd || !graphics)
    return;
  HANDLE registered = nullptr;
  if (RegisterWaitForSingleObject(&registered, static_cast<HANDLE>(graphics->GetWakeSignal().Handle()),
                                  &OnWake, hwnd, INFINITE, WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD))
    wait = registered;
}

void Win32Window::DisarmWait() {
  if (!wait)
    return;
  // Waits for a callback that is running: it only posts a message.
  UnregisterWaitEx(static_cast<HANDLE>(wait), INVALID_HANDLE_VALUE);
  wait = nullptr;
}

void Win32Window::ArmTimer(int64_t due) {
  if (!selfWaking || !hwnd)
    return;
  if (due == IControl::NoDeadline) {
    if (timerSet)
      KillTimer(static_cast<HWND>(hwnd), DeadlineTimer);
    timerSet = false;
    return;
  }
  // Rounds up so that the timer is not set short of the deadline: 12.3 ms left gives 13. An
  // overdue deadline gives USER_TIMER_MINIMUM, 10 ms.
  const int64_t ms = std::clamp<int64_t>((due - Now() + 999'999) / 1'000'000, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  // Setting a timer with the same id on the same window replaces the earlier one, so there is no
  // need to kill it first.
  timerSet = SetTimer(static_cast<HWND>(hwnd), DeadlineTimer, static_cast<UINT>(ms), nullptr) != 0;
}

void* Win32Window::WaitHandle() const { return graphics ? graphics->GetWakeSignal().Handle() : nullptr; }

// Rounds up as ArmTimer does, but an overdue deadline gives 0 and the caller's wait returns at
// once. The upper limit stays clear of INFINITE, which would mean no time-out.
unsigned long Win32Window::MillisecondsToDeadline() const {
  if (deadline == IControl::NoDeadline)
    return INFINITE;
  return static_cast<unsigned long>(
      std::clamp<int64_t>((deadline - Now() + 999'999) / 1'000'000, 0, 0x7FFFFFFE));
}

void Win32Window::Dispatch() {
  if (!hwnd || !graphics)
    return;
  ++counts.rounds;
  // Taken before the repaint: a frame published while painting wakes the next round.
  graphics->GetWakeSignal().Clear();
  Repaint();
  int64_t due = IControl::NoDeadline;
  if (onIdle)
    due = onIdle();
  // The idle work may have closed the window, which clears graphics.
  if (!graphics)
    return;
  // Takes the earlier of the two; this relies on NoDeadline comparing later than any real time.
  deadline = std::min(due, graphics->NextDirtyTime());
  ArmTimer(deadline);
  // After a wake message the old wait is gone. The signal was cleared above, so a frame published
  // since then fires the new wait.
  if (selfWaking && !wait)
    ArmWait();
}

void Win32Window::Repaint() {
  if (!hwnd || !graphics)
    return;
  painted.clear();
  graphics->PaintDirty(painted);
  if (painted.empty())
    return;
  ++counts.paints;
  HDC dc = GetDC(static_cast<HWND>(hwnd));
  if (!dc)
    return;
  for (const PixelRect& r : painted)
    Show(dc, r);
  ReleaseDC(static_cast<HWND>(hwnd), dc);
}

void Win32Window::Show(void* hdc, const PixelRect& r) {
  cairo_surface_t* surface = graphics->GetSurface();
  if (!surface)
    return;
  // Finishes Cairo's pending drawing before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  // Clips the rectangle to the surface. On 800 x 600, {-10, 590, 50, 20} becomes x = 0, y = 590, w
  // = 40, h = 10; one wholly outside ends with no width or height and is dropped.
  const int x = std::clamp(r.x, 0, width), y = std::clamp(r.y, 0, height);
  const int w = std::min(r.x + r.w, width) - x, h = std::min(r.y + r.h, height) - y;
  if (w <= 0 || h <= 0)
    return;
  // Cairo's native-endian 0x00RRGGBB words are a 32-bit DIB's blue, green, red, unused bytes.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // The row length comes from the stride, four bytes to a pixel, so the rows line up even if the
  // surface pads them.
  info.bmiHeader.biWidth = cairo_image_surface_get_stride(surface) / 4;
  info.bmiHeader.biHeight = -height; // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Top-down: the source rectangle's y counts from the top; one to one, nothing is stretched.
  StretchDIBits(static_cast<HDC>(hdc), x, y, w, h, x, y, w, h, cairo_image_surface_get_data(surface), &info,
                DIB_RGB_COLORS, SRCCOPY);
  ++counts.imagesSent;
}

void Win32Window::PrintInto(void* hdc) {
  if (!graphics || !hdc)
    return;
  painted.clear();
  graphics->PaintDirty(painted);
  Show(hdc, {0, 0, graphics->WindowWidth(), graphics->WindowHeight()});
}

void Win32Window::SetCursor(ECursor c) {
  // Remembered even without a window, because WM_SETCURSOR reads it later.
  cursor = c;
  if (!hwnd)
    return;
  // Only while the pointer is over this window; WM_SETCURSOR keeps it so afterwards.
  POINT p{};
  RECT client{};
  if (GetCursorPos(&p) && ScreenToClient(static_cast<HWND>(hwnd), &p) &&
      GetClientRect(static_cast<HWND>(hwnd), &client) && PtInRect(&client, p))
    ::SetCursor(LoadCursorW(nullptr, c == ECursor::HAND ? IDC_HAND : IDC_ARROW));
}

void Win32Window::SetHostArea(int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  hosted = true;
  // Each side is capped by itself: 5000 x 3000 becomes 4096 x 3000.
  hostWidth = std::min(width, LargestArea);
  hostHeight = std::min(height, LargestArea);
  FitHostArea();
}

void Win32Window::FitHostArea() {
  if (!hwnd || !graphics || !hosted)
    return;
  const PixelRect pedal = graphics->DesignPixels();
  // Takes the larger value on each side, so the pedal is never cut: a 600 x 900 pedal in an 800 x
  // 700 area gives 800 x 900.
  const int w = std::max(pedal.w, hostWidth), h = std::max(pedal.h, hostHeight);
  RECT client{};
  GetClientRect(static_cast<HWND>(hwnd), &client);
  if (w != client.right || h != client.bottom) {
    // WM_SIZE brings the new size to the context.
    SetWindowPos(static_cast<HWND>(hwnd), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The window keeps its size (the pedal's scale changed): the context follows now.
  graphics->OnWindowResize(w, h, false);
  graphics->GetWakeSignal().Notify();
}

void Win32Window::RequestSize(int width, int height) {
  if (!hwnd || width <= 0 || height <= 0)
    return;
  if (hosted) {
    FitHostArea(); // the context is already the new size; the host's area may hold more
    return;
  }
  // SetWindowPos sends WM_SIZE before it returns, so the context has the new size by the time the
  // listener runs.
  SetWindowPos(static_cast<HWND>(hwnd), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (sizeListener)
    sizeListener(width, height);
}

// True means result is the answer to the message; false hands it to DefWindowProcW.
bool Win32Window::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
  HWND h = static_cast<HWND>(hwnd);
  if (!graphics || !h)
    return false;
  // The coordinates are signed: during a captured drag, 10 pixels left of the window arrives as
  // 0xFFF6 and reads as -10. They have meaning only in the mouse cases below.
  const float x = static_cast<float>(GET_X_LPARAM(lParam)), y = static_cast<float>(GET_Y_LPARAM(lParam));
  result = 0;
  switch (message) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(h, &ps);
    painted.clear();
    graphics->PaintDirty(painted);
    const RECT& r = ps.rcPaint;
    Show(dc, {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
              static_cast<int>(r.bottom - r.top)});
    for (const PixelRect& p : painted)
      Show(dc, p);
    EndPaint(h, &ps);
    return true;
  }
  case WM_PRINTCLIENT:
    PrintInto(reinterpret_cast<void*>(wParam));
    return true;
  case WM_ERASEBKGND:
    result = 1; // every pixel is painted
    return true;
  case WM_SIZE:
    // An empty size is not passed on, so the context keeps its last real one. The last argument is
    // true only for a window without a host area.
    if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
      graphics->OnWindowResize(LOWORD(lParam), HIWORD(lParam), !hosted);
    Repaint();
    return true;
  case WM_GETDLGCODE:
    // Inside a dialog the arrows, Escape and Space are the editor's keys, not navigation.
    result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
    // A click does not give a child window the keyboard focus by itself; without this call keys
    // would go on to another window.
    SetFocus(h);
    // Capture keeps moves and the release coming when the pointer is dragged outside the window.
    SetCapture(h);
    captured = true;
    pointerX = x;
    pointerY = y;
    graphics->OnMouseDown(
        x, y,
        ModifiersFrom(wParam |
                      (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? MK_RBUTTON : MK_LBUTTON)));
    Repaint();
    return true;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    // With both buttons held, capture lasts until the second is released.
    if (captured && !(wParam & (MK_LBUTTON | MK_RBUTTON))) {
      // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED before it returns.
      captured = false;
      ReleaseCapture();
    }
    pointerX = x;
    pointerY = y;
    // On release wParam no longer holds the button that went up, so it is added back to tell the
    // context which one it was.
    graphics->OnMouseUp(x, y, ModifiersFrom(wParam | (message == WM_RBUTTONUP ? MK_RBUTTON : MK_LBUTTON)));
    Repaint();
    return true;
  case WM_CAPTURECHANGED:
    captured = false;
    return true;
  case WM_MOUSEMOVE:
    // A leave request is used up by one WM_MOUSELEAVE, so it is renewed on the first move after
    // that. If the request fails, the next move tries again.
    if (!tracking) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, 0};
      tracking = TrackMouseEvent(&track) != 0;
    }
    pointerX = x;
    pointerY = y;
    graphics->OnMouseMove(x, y, ModifiersFrom(wParam));
    Repaint();
    return true;
  case WM_MOUSELEAVE:
    tracking = false;
    graphics->OnMouseOut();
    Repaint();
    return true;
  case WM_SETCURSOR:
    if (LOWORD(lParam) != HTCLIENT)
      return false;
    ::SetCursor(LoadCursorW(nullptr, cursor == ECursor::HAND ? IDC_HAND : IDC_ARROW));
    // TRUE ends the handling here, so the class's arrow is not put back over the hand.
    result = TRUE;
    return true;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
  case WM_KEYUP:
  case WM_SYSKEYUP: {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // A held key sends repeats; the editor takes one press and one release, as on Linux.
    if (down && (lParam & (1 << 30)))
      return message == WM_KEYDOWN;
    const IKeyPress key = KeyFrom(wParam);
    // The filter sees first presses only, not repeats or releases; a press it consumes does not
    // reach the context.
    if (down && keyFilter && keyFilter(key))
      return true;
    // Key messages carry no position, so the place of the last mouse message is used.
    const bool used =
        down ? graphics->OnKeyDown(pointerX, pointerY, key) : graphics->OnKeyUp(pointerX, pointerY, key);
    if (used)
      Repaint();
    // A key the editor leaves goes on to the default procedure (the host's accelerators).
    return used;
  }
  case WM_TIMER:
    if (wParam != DeadlineTimer)
      return false;
    // Windows timers repeat; killing it makes this one single-shot, and Dispatch sets the next if
    // there is a deadline.
    KillTimer(h, DeadlineTimer);
    timerSet = false;
    Dispatch();
    return true;
  case Win32WakeMessage:
    if (wait) {
      // The one-shot wait has fired; a new one is registered after the signal is taken.
      UnregisterWait(static_cast<HANDLE>(wait));
      // A fired wait still has to be unregistered, and ArmWait does nothing while this is set. It
      // may already be null if the wait was disarmed after the message was posted; the round runs
      // all the same.
      wait = nullptr;
    }
    Dispatch();
    return true;
  case WM_DESTROY:
    // Stops the callback while the window handle it posts to is still valid.
    DisarmWait();
    return false;
  case WM_NCDESTROY:
    // The host destroyed its window, and ours with it.
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    if (graphics)
      graphics->SetWindowBackend(nullptr);
    // This is the window's last message; with hwnd null a later Close has no window to destroy.
    hwnd = nullptr;
    graphics = nullptr;
    return false;
  default:
    return false;
  }
}

} // namespace iplug::igraphics
#endif
