#pragma once
// The standalone program runs once per desktop: the first start holds a lock named after the
// program and the X display; a later start on that display finds it held, brings the running
// window to the front and ends. On Windows the lock is a mutex named after the program.
// Thread: UI (the entry point).
#include <string>

#if !defined(_WIN32)
#include "platform/lock_file.h"
#endif

namespace iplug {

class SingleInstanceGuard {
public:
  // Takes the lock "<name>-<display>.lock" in $XDG_RUNTIME_DIR, else in the per-user
  // temporary folder. When neither folder can be had, the program runs unguarded. On Windows
  // creates the mutex `name` (UTF-8); it existed already: another instance runs.
  explicit SingleInstanceGuard(const std::string& name);
  // Releases the lock (the file goes first, then the descriptor).
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // False when another process holds the lock.
  bool IsFirst() const { return first; }

private:
#if defined(_WIN32)
  void* mutex = nullptr;
#else
  zib::platform::LockFileHandle lock;
#endif
  bool first = true;
};

// The lock file's name for a program name and a display name ($DISPLAY): characters other
// than letters, digits, '.', '_' and '-' in the display name become '_'.
std::string SingleInstanceLockName(const std::string& name, const std::string& display);

// Brings the top-level window titled `title` on the default display to the front: asks the
// window manager (_NET_ACTIVE_WINDOW) and raises it. False when no display or window is found.
// On Windows the top-level window of that title, restored when minimised.
bool RaiseWindowTitled(const std::string& title);

} // namespace iplug
