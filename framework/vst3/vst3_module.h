#pragma once
// The VST3 module's own handle, kept from the module's initialisation for the rest of the
// framework: on Windows the DLL's instance handle, on Linux its stand-in, the address the module
// is loaded at. Thread: the host's main thread.
namespace vst3 {

// Remembers the handle: the one a Linux host passed to ModuleEntry, else the module's own
// (its load address on Linux, its HMODULE on Windows). Returns whether the module could be
// identified.
bool InitModuleHandle(void* hostHandle = nullptr);
void* ModuleHandle();
// The module's own handle, each system's way (vst3_module_posix.cpp, vst3_module_windows.cpp);
// null when it cannot be found.
void* OwnModuleHandle();

} // namespace vst3
