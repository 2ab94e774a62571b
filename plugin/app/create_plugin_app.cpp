// The standalone program's factory: one instance, built under the module's creation lock.
#include <mutex>
#include <new>

#include "framework/module_lock.h"
#include "plugin/zib_plugin.h"

iplug::IPlugAPP* CreatePlugin(iplug::IPlugAPPHost* host) {
  std::lock_guard<std::mutex> lock(iplug::ModuleCreationLock());
  // Null when memory runs out; a failing constructor frees the memory and its exception
  // passes on to the program's start-up, the lock released on the way.
  return new (std::nothrow) Zib(host);
}
