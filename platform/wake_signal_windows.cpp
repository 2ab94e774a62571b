// WakeSignal on Windows: a manual-reset event, signalled while notified.
#include "platform/wake_signal.h"

#include <windows.h>

#include <system_error>

namespace zib::platform {

WakeSignal::WakeSignal() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (handle == nullptr)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEventW");
}

WakeSignal::~WakeSignal() { CloseHandle(handle); }

void WakeSignal::Notify() noexcept { SetEvent(handle); }

bool WakeSignal::Clear() noexcept {
  // A notification between the look and the reset belongs to what the waiter reads next anyway.
  if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0)
    return false;
  ResetEvent(handle);
  return true;
}

} // namespace zib::platform
