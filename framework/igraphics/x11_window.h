#pragma once
// iplug::igraphics::X11Window: shows a graphics context in an X11 window, either top-level
// (the standalone program) or as a child of a host's window. It has no thread and no tick of
// its own: it runs a round (Dispatch) when the X connection has input, when the context's wake
// signal is notified (the engine published a frame) or when a control's deadline comes (the
// overlay's refresh), and sleeps otherwise. The standalone runs RunUntilClosed; a plug-in
// host's run loop watches GetWaitFd and calls Dispatch when it is readable.
// Thread: UI, every operation (one thread per window; the window owns its own connection).
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/igraphics/igraphics.h"

typedef struct _XDisplay Display;

namespace iplug::igraphics {

class X11Window final : public IWindowBackend {
public:
  X11Window();
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // Opens a window of the context's pixel size: top-level and titled `title` when parent is
  // 0, else a child of the X11 window `parent`. False, with the reason in `error`, when no
  // display can be reached or the window cannot be made (a parent that does not exist); then
  // nothing of it is left. Every call on the connection here runs under an X11ErrorTrap: an X
  // error the window causes never reaches the process's error handler.
  bool Open(IGraphics& graphics, unsigned long parent, const char* title, std::string& error);
  // Destroys the window; the graphics context is the caller's.
  void Close();
  bool IsOpen() const { return display != nullptr; }
  unsigned long GetWindowId() const { return window; }
  Display* GetDisplay() const { return display; }
  int GetConnectionFd() const;
  // Ends RunUntilClosed as a close by the user would; the window stays until Close.
  void RequestClose() { closeRequested = true; }
  // Called with every key press before the graphics context sees it; true consumes the key
  // (the standalone's accelerators).
  void SetKeyFilter(std::function<bool(const IKeyPress&)> filter) { keyFilter = std::move(filter); }
  // While disabled (a modal box is up) mouse and key input and the window manager's close
  // request are dropped; drawing goes on.
  void SetInputEnabled(bool enabled) { inputEnabled = enabled; }

  // Handles every pending event without waiting.
  void PumpEvents();
  // One frame: repaints what is dirty and shows it, with any region the server lost.
  void Tick();

  // Idle work of a round; returns when it wants the next round at the latest (steady-clock
  // nanoseconds, IControl::NoDeadline: only when something else wakes the window).
  using IdleFunc = std::function<int64_t()>;
  // One descriptor for a run loop to watch (epoll over the connection, the context's wake
  // signal and a timer at the next deadline); readable while a round is due. -1 when closed.
  int GetWaitFd();
  // One round: the wake signal taken, every pending event handled, what is dirty repainted and
  // shown (again while Xlib holds unread events), onIdle, then the timer set to the earliest of
  // the controls' deadlines and onIdle's.
  void Dispatch(const IdleFunc& onIdle = nullptr);
  // Rounds as GetWaitFd becomes readable, until the window is closed or `stop` (when given)
  // becomes true; whoever sets `stop` notifies the context's wake signal.
  void RunUntilClosed(const IdleFunc& onIdle, const std::atomic<bool>* stop = nullptr);
  // What the loop did since this object was made: rounds run, repaints that drew something, images
  // sent to the server.
  struct LoopCounts {
    uint64_t rounds = 0, paints = 0, imagesSent = 0;
  };
  const LoopCounts& GetLoopCounts() const { return counts; }

  // Embedded: the area the host gives the editor (the size it gave the view; its window's
  // own size is followed too). The window fills the area, never smaller than the pedal at its
  // scale, and the pedal sits centred in it on the context's surround colour.
  void SetHostArea(int width, int height);

  void SetCursor(ECursor cursor) override;
  void RequestSize(int width, int height) override;

private:
  // Makes the window and its resources under `parent` (the root when 0); the caller traps and
  // judges the errors.
  void Create(unsigned long parent, const char* title);
  void HandleEvent(void* event);
  // Sizes the embedded window to the host's area and the pedal, whichever is larger.
  void FitHostArea();
  void CloseWaitSet();
  void ArmTimer(int64_t deadline);
  // Which of the wait set's members are ready, waiting up to timeoutMs (-1: until one is).
  unsigned ReadyNow(int timeoutMs);
  // A round for what `ready` says woke it; returns when the next one is due.
  int64_t Round(unsigned ready, const IdleFunc& onIdle);
  // Sends the rows of r that differ from what the server holds (all of them when `always`);
  // true when it sent any.
  bool Show(const PixelRect& r, bool always);
  void UpdateImage();

  Display* display = nullptr;
  unsigned long window = 0;
  unsigned long colormap = 0;
  void* gc = nullptr;
  void* visual = nullptr;
  unsigned long cursors[2] = {};
  unsigned long deleteAtom = 0;
  bool embedded = false;
  unsigned long parentWindow = 0;
  int hostWidth = 0, hostHeight = 0;   // the host's area; 0 until known
  int shownWidth = 0, shownHeight = 0; // the window's size as the server last reported it
  bool closeRequested = false;
  bool inputEnabled = true;
  std::function<bool(const IKeyPress&)> keyFilter;
  IGraphics* graphics = nullptr;
  std::vector<unsigned char> imageHeader; // the XImage describing the context's surface
  void* imageSurface = nullptr;           // the surface the header was made for
  std::vector<char> sent;                 // the surface's pixels as last sent to the server
  bool sentValid = false;                 // `sent` holds every pixel the server shows
  std::vector<PixelRect> painted;         // reused between frames
  std::vector<PixelRect> exposed;
  float pointerX = 0.0f, pointerY = 0.0f;
  int waitFd = -1;    // epoll over the connection, the wake signal and timerFd
  int timerFd = -1;   // one-shot at the next deadline
  int64_t armed = -1; // the deadline timerFd is set to; -1: not set
  LoopCounts counts;
};

// The Windows virtual-key code for an X11 key symbol, 0 when it has none.
int VirtualKeyFromKeysym(unsigned long keysym);

} // namespace iplug::igraphics
