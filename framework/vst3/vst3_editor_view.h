#pragma once
// vst3::EditorView: the plug-in's editor as a VST3 view. On Linux it is embedded in the host's
// X11 window and driven by the host's run loop (the window's descriptor through IEventHandler;
// ITimerHandler for hosts that call it anyway); on Windows it is a child of the host's HWND and
// needs no run loop. The view holds a reference on its controller.
// Thread: UI, every call; reference counting may come from any thread.
#include <atomic>
#include <memory>

#include "framework/embedded_editor.h"
#include "framework/vst3/vst3_plug_view.h"

namespace iplug {
class IPlugVST3;
}

namespace vst3 {

class EditorView final : public IPlugView,
                         public linux_host::IEventHandler,
                         public linux_host::ITimerHandler {
public:
  EditorView(iplug::IPlugVST3& controller, int width, int height);
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  tresult isPlatformTypeSupported(FIDString type) override;
  // On Linux needs a frame with a run loop (setFrame comes first): without one nothing would
  // drive the window, so the view refuses to attach.
  tresult attached(void* parent, FIDString type) override;
  tresult removed() override;
  tresult onWheel(float distance) override;
  tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool state) override;
  tresult setFrame(IPlugFrame* frame) override;
  tresult canResize() override;
  tresult checkSizeConstraint(ViewRect* rect) override;

  void onFDIsSet(linux_host::FileDescriptor fd) override;
  void onTimer() override;

private:
  ~EditorView();

  std::atomic<uint32> refCount{1};
  iplug::IPlugVST3& controller;
  iplug::EmbeddedEditor editor;
  int width;
  int height;
  // The host's last onSize; 0 until it gives one.
  int areaWidth = 0;
  int areaHeight = 0;
  IPlugFrame* frame = nullptr;             // the host's; not counted, as hosts expect
  linux_host::IRunLoop* runLoop = nullptr; // counted while the view is attached
};

} // namespace vst3
