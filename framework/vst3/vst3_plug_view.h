#pragma once
// VST3 editor view and the host's side of it on Linux: the frame that can resize the view and
// the run loop through which the view's file descriptors and timers are driven.
#include "framework/vst3/vst3_base.h"

namespace vst3 {

struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
  int32 Width() const { return right - left; }
  int32 Height() const { return bottom - top; }
};

// The parent handed to attached() is an X11 window id (passed as a pointer-sized value).
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// On Windows it is the parent's HWND.
constexpr const char* kPlatformTypeHWND = "HWND";
// The parent type this system's hosts hand the view.
#if defined(_WIN32)
constexpr const char* kPlatformTypeNative = kPlatformTypeHWND;
#else
constexpr const char* kPlatformTypeNative = kPlatformTypeX11EmbedWindowID;
#endif

class IPlugFrame;

class IPlugView : public FUnknown {
public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
  static constexpr Uid iid = Uid::FromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
  static constexpr Uid iid = Uid::FromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
  ~IPlugFrame() = default;
};

namespace linux_host {

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
  virtual void onFDIsSet(FileDescriptor fd) = 0;
  static constexpr Uid iid = Uid::FromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
  virtual void onTimer() = 0;
  static constexpr Uid iid = Uid::FromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
  ~ITimerHandler() = default;
};

// Offered by the host's frame (and often by its host context).
class IRunLoop : public FUnknown {
public:
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
  static constexpr Uid iid = Uid::FromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
  ~IRunLoop() = default;
};

} // namespace linux_host

} // namespace vst3
