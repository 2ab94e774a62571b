/*
 * Asks dladdr which loaded object contains this function and returns its base.
 */
#include "framework/vst3/vst3_module.h"

#include <dlfcn.h>

namespace vst3 {

void* OwnModuleHandle() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnModuleHandle), &info) == 0)
    return nullptr;
  return info.dli_fbase;
}

} // namespace vst3
