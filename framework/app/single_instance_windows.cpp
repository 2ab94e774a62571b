#if defined(_WIN32)
// The single-instance guard on Windows: a named mutex, and the running window found by its title.
// Thread: UI (the entry point).
#include <windows.h>

#include "framework/app/single_instance.h"
#include "platform/utf16_windows.h"

namespace iplug {

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
  mutex = CreateMutexW(nullptr, FALSE, zib::platform::WideFromUtf8(name).c_str());
  // The handle of an existing mutex is still a handle: the first start's lives until it ends.
  first = !(mutex && GetLastError() == ERROR_ALREADY_EXISTS);
}

SingleInstanceGuard::~SingleInstanceGuard() {
  if (mutex)
    CloseHandle(mutex);
}

bool RaiseWindowTitled(const std::string& title) {
  HWND window = FindWindowW(nullptr, zib::platform::WideFromUtf8(title).c_str());
  if (!window)
    return false;
  if (IsIconic(window))
    ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

} // namespace iplug
#endif
