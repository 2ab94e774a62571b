/*
 * Polls for the lock file on the steady clock, so a wall-clock change cannot alter the wait.
 */
#include "engine/save_lock.h"

#include <chrono>
#include <thread>

namespace zib {

LockHandle AcquireLockFile(const std::filesystem::path& lockPath) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (;;) {
    LockHandle handle = platform::TryLockFile(lockPath);
    if (handle.Valid())
      return handle;
    // Checked after the try, so a failure at 1990 ms still sleeps and tries once more.
    if (Clock::now() - start >= std::chrono::milliseconds(LockWaitMilliseconds))
      return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(LockPollMilliseconds));
  }
}

void CloseLockFile(LockHandle& handle) { platform::ReleaseLockFile(handle); }

} // namespace zib
