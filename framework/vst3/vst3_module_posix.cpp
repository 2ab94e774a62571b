#include "framework/vst3/vst3_module.h"

#include <dlfcn.h>

namespace vst3 {

namespace {
void* gModuleHandle = nullptr;
}

bool InitModuleHandle(void* hostHandle) {
  if (hostHandle) {
    gModuleHandle = hostHandle;
    return true;
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InitModuleHandle), &info) == 0 || !info.dli_fbase)
    return false;
  gModuleHandle = info.dli_fbase;
  return true;
}

void* ModuleHandle() { return gModuleHandle; }

} // namespace vst3
