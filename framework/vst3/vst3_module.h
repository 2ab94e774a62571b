#pragma once
// The VST3 module's own handle, kept from the module's initialisation for the rest of the
// framework (the Linux stand-in for a DLL's instance handle: the address the module is loaded
// at). Thread: the host's main thread.
namespace vst3 {

// Remembers the handle: the one a Linux host passed to ModuleEntry, else the module's own load
// address. Returns whether the module could be identified.
bool InitModuleHandle(void* hostHandle = nullptr);
void* ModuleHandle();

} // namespace vst3
