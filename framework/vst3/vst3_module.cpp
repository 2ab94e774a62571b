/*
 * Keeps one module handle, the host's if given, else the result of OwnModuleHandle.
 */
#include "framework/vst3/vst3_module.h"

namespace vst3 {

namespace {
void* gModuleHandle = nullptr;
}

bool InitModuleHandle(void* hostHandle) {
  gModuleHandle = hostHandle ? hostHandle : OwnModuleHandle();
  return gModuleHandle != nullptr;
}

void* ModuleHandle() { return gModuleHandle; }

} // namespace vst3
