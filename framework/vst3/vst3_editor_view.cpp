/*
 * Bridges a VST3 host's view calls to the embedded editor: keys are translated and forwarded,
 * sizes are remembered, and attaching opens the editor inside the host's parent window. On Linux
 * setFrame must come before attached, which gets the run loop from the frame and registers the
 * editor's descriptor; readiness then reaches the editor through onFDIsSet. removed() undoes this
 * for the host, for a failed registration and for the destructor.
 */
#include "framework/vst3/vst3_editor_view.h"

#include <cstring>
#include <string>

#include "framework/vst3/iplug_vst3.h"

namespace vst3 {

namespace {

// The host's virtual key codes for the keys the editor knows.
enum VirtualKey : int16 {
  KeyBack = 1,
  KeyTab = 2,
  KeyReturn = 4,
  KeyEscape = 6,
  KeySpace = 7,
  KeyLeft = 11,
  KeyUp = 12,
  KeyRight = 13,
  KeyDown = 14
};
enum KeyModifier : int16 {
  ShiftKey = 1 << 0,
  AlternateKey = 1 << 1,
  CommandKey = 1 << 2,
  ControlKey = 1 << 3
};

// A key as the host hands it to the view, as the editor's windows report keys.
iplug::IKeyPress KeyFrom(char16 key, int16 keyCode, int16 modifiers) {
  namespace vk = iplug::vk;
  char text[2] = {};
  int code = 0;
  // A recognised keyCode wins over the character, and of these keys only Space also produces text.
  switch (keyCode) {
  case KeyBack:
    code = vk::Back;
    break;
  case KeyTab:
    code = vk::Tab;
    break;
  case KeyReturn:
    code = vk::Return;
    break;
  case KeyEscape:
    code = vk::Escape;
    break;
  case KeySpace:
    code = vk::Space;
    text[0] = ' ';
    break;
  case KeyLeft:
    code = vk::Left;
    break;
  case KeyUp:
    code = vk::Up;
    break;
  case KeyRight:
    code = vk::Right;
    break;
  case KeyDown:
    code = vk::Down;
    break;
  default:
    // ASCII only: 'a' (97) gives the text "a" and code 97 - 97 + 65 = 65, '7' gives code 55, and
    // '+' gives text with code 0. Character 233 leaves the text empty and the code 0.
    if (key > 0 && key < 128) {
      text[0] = static_cast<char>(key);
      if (key >= 'a' && key <= 'z')
        code = key - 'a' + 'A'; // letters use their capital as the key code
      else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ')
        code = key;
    }
  }
  return iplug::IKeyPress(text, code, modifiers & ShiftKey, modifiers & ControlKey, modifiers & AlternateKey);
}

} // namespace

EditorView::EditorView(iplug::IPlugVST3& c, int w, int h) : controller(c), editor(c), width(w), height(h) {
  static_cast<IEditController&>(controller).addRef();
}

EditorView::~EditorView() {
  // Unregister and detach while the controller is still held.
  removed();
  static_cast<IEditController&>(controller).release();
}

tresult EditorView::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  // Each base has its own vtable pointer inside this object, so the cast must pick the matching
  // subobject before the address becomes a void*.
  void* found = nullptr;
  if (FUnknown::iid.Matches(iid) || IPlugView::iid.Matches(iid))
    found = static_cast<IPlugView*>(this);
  else if (linux_host::IEventHandler::iid.Matches(iid))
    found = static_cast<linux_host::IEventHandler*>(this);
  else if (linux_host::ITimerHandler::iid.Matches(iid))
    found = static_cast<linux_host::ITimerHandler*>(this);
  *obj = found;
  if (!found)
    return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 EditorView::addRef() { return refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 EditorView::release() {
  // Acquire-release makes other threads' earlier work on the view visible before the delete. The
  // count is kept in a local because the member is gone by the return.
  const uint32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult EditorView::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformTypeNative) == 0 ? kResultTrue : kResultFalse;
}

tresult EditorView::attached(void* parent, FIDString type) {
  if (isPlatformTypeSupported(type) != kResultTrue || !parent)
    return kInvalidArgument;
#if defined(_WIN32)
  // The child window gets its messages from the host's own pump and wakes itself.
  std::string error;
  if (editor.IsAttached() || !editor.Attach(parent, error))
    return kResultFalse;
  if (areaWidth > 0 && areaHeight > 0)
    editor.SetHostArea(areaWidth, areaHeight);
  return kResultOk;
#else
  if (editor.IsAttached() || !frame)
    return kResultFalse;
  void* obj = nullptr;
  if (frame->queryInterface(linux_host::IRunLoop::iid.bytes, &obj) != kResultOk || !obj)
    return kResultFalse;
  auto* loop = static_cast<linux_host::IRunLoop*>(obj);
  std::string error;
  if (!editor.Attach(reinterpret_cast<unsigned long>(parent), error)) {
    // The loop reference came from queryInterface and is not yet stored in runLoop, so this path
    // has to give it back itself.
    loop->release();
    return kResultFalse;
  }
  runLoop = loop;
  if (areaWidth > 0 && areaHeight > 0)
    editor.SetHostArea(areaWidth, areaHeight);
  // One descriptor carries input, published frames and the window's deadlines: no timer.
  if (runLoop->registerEventHandler(this, editor.ConnectionFd()) != kResultOk) {
    removed();
    return kResultFalse;
  }
  return kResultOk;
#endif
}

tresult EditorView::removed() {
  // Stop the loop's callbacks before the editor detaches. Clearing the pointer makes a second
  // call, such as the destructor's after the host's, skip this block.
  if (runLoop) {
    runLoop->unregisterEventHandler(this);
    runLoop->release();
    runLoop = nullptr;
  }
  editor.Detach();
  return kResultOk;
}

tresult EditorView::onWheel(float) { return kResultFalse; }

tresult EditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  return editor.KeyDown(KeyFrom(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult EditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  return editor.KeyUp(KeyFrom(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

// Reports the size given at construction, not the area last set by onSize.
tresult EditorView::getSize(ViewRect* size) {
  if (!size)
    return kInvalidArgument;
  *size = ViewRect{0, 0, width, height};
  return kResultOk;
}

// The host's area for the view, which may be larger than the pedal (a host that sizes it to its
// own toolbar): the editor fills it, the pedal centred. Kept for an attach still to come.
tresult EditorView::onSize(ViewRect* newSize) {
  if (!newSize)
    return kInvalidArgument;
  // Rejecting empty areas keeps 0 free to mean that no size has come yet.
  if (newSize->Width() <= 0 || newSize->Height() <= 0)
    return kInvalidArgument;
  areaWidth = newSize->Width();
  areaHeight = newSize->Height();
  editor.SetHostArea(areaWidth, areaHeight);
  return kResultOk;
}

tresult EditorView::onFocus(TBool) { return kResultOk; }

tresult EditorView::setFrame(IPlugFrame* f) {
  frame = f;
  return kResultOk;
}

tresult EditorView::canResize() { return kResultFalse; }

tresult EditorView::checkSizeConstraint(ViewRect* rect) {
  if (!rect)
    return kInvalidArgument;
  // The top left corner stays and the fixed size is imposed: for a 600 by 400 view, a rectangle
  // starting at 10, 20 ends at 610, 420.
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
  return kResultTrue;
}

// The descriptor is ignored because attached registers just one.
void EditorView::onFDIsSet(linux_host::FileDescriptor) { editor.OnConnectionReadable(); }

void EditorView::onTimer() { editor.OnTimer(); }

} // namespace vst3
