/*
 * Holds the mutex in a function-local static, so callers need no initialisation order.
 */
#include "framework/module_lock.h"

namespace iplug {

std::mutex& ModuleCreationLock() {
  static std::mutex lock;
  return lock;
}

} // namespace iplug
