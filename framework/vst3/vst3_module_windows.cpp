#include "framework/vst3/vst3_module.h"

#include <windows.h>

namespace vst3 {

namespace {
void* gModuleHandle = nullptr;
}

bool InitModuleHandle(void* hostHandle) {
  if (hostHandle) {
    gModuleHandle = hostHandle;
    return true;
  }
  // The DLL's own instance handle, found from an address inside it; the reference count stays
  // as the host left it.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&InitModuleHandle), &module) ||
      !module)
    return false;
  gModuleHandle = module;
  return true;
}

void* ModuleHandle() { return gModuleHandle; }

} // namespace vst3
