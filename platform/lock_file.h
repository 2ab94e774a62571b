#pragma once
// An exclusive lock between processes and between engines of one process, held as an open
// file: with flock on it, or on Windows opened with share mode 0. The system drops the lock when
// its holder's process ends, so a lock file left on disk by a crash never blocks anyone.
// Thread: any; a handle is used by one thread.
#include <filesystem>

namespace zib::platform {

#ifdef _WIN32
// On Windows the lock is an open handle with share mode 0 and delete-on-close (a HANDLE).
struct LockFileHandle {
  void* handle = nullptr;
  bool Valid() const { return handle != nullptr; }
};
#else
struct LockFileHandle {
  int fd = -1;
  std::filesystem::path path;
  bool Valid() const { return fd >= 0; }
};
#endif

// One attempt, no waiting: creates the file when missing (mode 0600; on Windows it is deleted
// again when the lock is released) and locks it. Returns an invalid handle when another holder
// has it, the file cannot be opened, or something other than a regular file lies at the path
// (it is left as it is; on Windows a reparse point counts as such).
LockFileHandle TryLockFile(const std::filesystem::path& path);

// Whether a holder has the lock at path now: true only when a regular file lies there and is
// locked. Opens nothing but a regular file, never waits, creates nothing.
bool LockFileHeldElsewhere(const std::filesystem::path& path);

// Deletes the lock file, then releases the lock by closing it. Invalid handles are ignored;
// the handle is invalid afterwards.
void ReleaseLockFile(LockFileHandle& handle);

} // namespace zib::platform
