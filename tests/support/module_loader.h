#pragma once
// Test-host plumbing shared by the format suites and the benchmarks, in one set of names for
// both systems: LoadedModule (a loaded module and its exported symbols), DefinedDynamicSymbols
// (the names a module file exports) and ThreadCount (the process's threads). Each system has
// its own file.
#ifdef _WIN32
#include "tests/support/module_loader_windows.h"
#else
#include "tests/support/module_loader_posix.h"
#endif

#include <thread>

namespace zib::test {

// The thread count that no more threads may exceed once the module's are gone. A process that
// starts its first thread may gain helper threads of its own (the thread sanitizer's runtime
// starts one then), so one thread is started and joined before counting; the joined thread may
// still be counted, which only makes the bound looser.
inline int BaselineThreadCount() {
  std::thread([] {}).join();
  return ThreadCount();
}

} // namespace zib::test
