#pragma once
// The lock that lets one engine at a time, in any process, read, merge and write the save file.
// Thread: whichever thread takes it; it waits on that thread.
#include <filesystem>

#include "platform/lock_file.h"

namespace zib {

using LockHandle = platform::LockFileHandle;

inline constexpr int LockWaitMilliseconds = 2000;
inline constexpr int LockPollMilliseconds = 20;

// Tries every 20 ms for up to 2 s; an invalid handle when the lock could not be had by then.
LockHandle AcquireLockFile(const std::filesystem::path& lockPath);

// Releases and deletes the lock file; an invalid handle is ignored.
void CloseLockFile(LockHandle& handle);

// Holds what AcquireLockFile gave and closes it on every way out of a scope.
class SaveLock {
public:
  explicit SaveLock(const std::filesystem::path& lockPath) : handle(AcquireLockFile(lockPath)) {}
  ~SaveLock() { CloseLockFile(handle); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  bool Held() const { return handle.Valid(); }
  void Close() { CloseLockFile(handle); }

private:
  LockHandle handle;
};

} // namespace zib
