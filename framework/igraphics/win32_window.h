#pragma once
// iplug::igraphics::Win32Window: shows a graphics context in a Win32 child window, inside the
// standalone's main window or inside a plug-in host's window. The context's Cairo image surface
// is put on the window as a 32-bit top-down DIB, so the pixels are those the Linux window shows.
// It has no thread and no tick of its own: a round (Dispatch) runs on input, when the context's
// wake signal is set (the engine published a frame) and at the controls' next deadline.
// The standalone waits for those in its own loop (MsgWaitForMultipleObjects on WaitHandle, with
// NextDeadline as the time-out); inside a host's message loop (or a modal box's) the window
// wakes itself (SetSelfWaking): a one-shot thread-pool wait on the wake event posts it a
// message, and a one-shot timer is set at the next deadline.
// Thread: UI, every operation (the thread that created the window), but for the thread-pool
// wait's callback, which only posts a message.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/igraphics/igraphics.h"

namespace iplug::igraphics {

class Win32Window final : public IWindowBackend {
public:
  Win32Window();
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Opens a child window of `parent` (an HWND) at its top-left corner, of the context's pixel
  // size. False, with the reason in `error`, without a parent or when the window cannot be made.
  bool Open(IGraphics& graphics, void* parent, std::string& error);
  // Destroys the window (if the host has not already) and stops every wake-up; the graphics
  // context is the caller's.
  void Close();
  bool IsOpen() const { return hwnd != nullptr; }
  void* GetWindowHandle() const { return hwnd; }

  // Called with every key press before the graphics context sees it; true consumes the key.
  void SetKeyFilter(std::function<bool(const IKeyPress&)> filter) { keyFilter = std::move(filter); }
  // Called when the editor asks for another size (the corner resizer), after the window itself
  // has taken it: the standalone fits its main window around it.
  void SetSizeListener(std::function<void(int width, int height)> listener) {
    sizeListener = std::move(listener);
  }

  // Inside a host: the area the host gives the editor. The window fills it (at least the
  // pedal's size) and the context centres the pedal at its scale, as the X11 window does; the
  // corner resizer then scales the pedal inside that area.
  void SetHostArea(int width, int height);

  using IdleFunc = std::function<int64_t()>;
  // Idle work of each round when the window wakes itself (the plug-in's idle call).
  void SetIdle(IdleFunc idle) { onIdle = std::move(idle); }
  // On: the window wakes itself through posted messages; off: the caller's loop waits on
  // WaitHandle and NextDeadline and calls Dispatch.
  void SetSelfWaking(bool on);

  // One round: the wake signal taken, what is dirty repainted and shown, the idle work, then the
  // next deadline noted (and, when the window wakes itself, its timer set).
  void Dispatch();
  // The event set while a round is due for a published frame.
  void* WaitHandle() const;
  // Milliseconds until the next deadline for a wait's time-out; 0xFFFFFFFF (INFINITE): none.
  unsigned long MillisecondsToDeadline() const;
  // Paints the window's pixels into a device context at its origin (WM_PRINTCLIENT).
  void PrintInto(void* hdc);

  struct LoopCounts {
    uint64_t rounds = 0, paints = 0, imagesSent = 0;
  };
  const LoopCounts& GetLoopCounts() const { return counts; }

  void SetCursor(ECursor cursor) override;
  void RequestSize(int width, int height) override;

  // The window procedure's work (win32_window.cpp). Returns false for messages it leaves to
  // the default procedure.
  bool HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result);

private:
  // Repaints what is dirty and puts the painted regions on the window.
  void Repaint();
  void Show(void* hdc, const PixelRect& r);
  void ArmWait();
  void DisarmWait();
  void ArmTimer(int64_t deadline);
  void FitHostArea();

  void* hwnd = nullptr;
  IGraphics* graphics = nullptr;
  std::function<bool(const IKeyPress&)> keyFilter;
  std::function<void(int, int)> sizeListener;
  IdleFunc onIdle;
  bool selfWaking = false;
  bool hosted = false; // a host gave an area (SetHostArea)
  int hostWidth = 0, hostHeight = 0;
  void* wait = nullptr; // the registered thread-pool wait, one-shot
  bool timerSet = false;
  int64_t deadline = IControl::NoDeadline;
  bool tracking = false; // asked to be told when the pointer leaves
  bool captured = false;
  ECursor cursor = ECursor::ARROW;
  float pointerX = 0.0f, pointerY = 0.0f;
  std::vector<PixelRect> painted; // reused between rounds
  LoopCounts counts;
};

// The window message a self-waking window receives when its wake signal was set.
inline constexpr unsigned Win32WakeMessage = 0x8000 + 0x5A; // WM_APP + 90

} // namespace iplug::igraphics
