#pragma once
#include <mutex>

namespace iplug {

// The module-wide lock under which plug-in instances are constructed, so that no two
// constructions in one module overlap. Created on first use, thread-safely, exactly once;
// destroyed at module exit. Thread: any (instance creation runs on the host's UI thread).
std::mutex& ModuleCreationLock();

} // namespace iplug
