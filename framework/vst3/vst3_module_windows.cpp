#include "framework/vst3/vst3_module.h"

#include <windows.h>

namespace vst3 {

void* OwnModuleHandle() {
  // The DLL's instance handle, found from an address inside it; the reference count stays as
  // the host left it.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnModuleHandle), &module))
    return nullptr;
  return module;
}

} // namespace vst3
