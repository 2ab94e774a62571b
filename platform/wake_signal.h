#pragma once
// zib::platform::WakeSignal: wakes a thread that waits for it among its other events (a UI
// loop waiting for window input too). One file per OS implements it; on Linux an eventfd.
// Thread: Notify from any thread, also inside a signal handler on Linux (one write, no lock,
// no allocation); Clear and waiting on Handle by the one thread that waits.
#include <cstdint>

namespace zib::platform {

class WakeSignal {
public:
#if defined(_WIN32)
  using WaitHandle = void*; // an event, signalled while notified
#else
  using WaitHandle = int; // a descriptor, readable while notified
#endif

  // Raises std::system_error when the OS gives no object to wait on.
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Notifications before the waiter looks collapse into one wake-up.
  void Notify() noexcept;
  // Takes every pending notification; true when there was one.
  bool Clear() noexcept;
  WaitHandle Handle() const { return handle; }

private:
  WaitHandle handle;
};

} // namespace zib::platform
