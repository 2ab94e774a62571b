#pragma once
// What the suites need from the operating system beyond the support library, in one set of
// names for both builds: environment values, the data folder's variable, a time zone, waiting
// on a wake-up handle. Each system has its own file.
#ifdef _WIN32
#include "tests/support/test_os_windows.h"
#else
#include "tests/support/test_os_posix.h"
#endif

#include <cstdlib>
#include <optional>
#include <string>

namespace zib::test {

// Sets or clears an environment value for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
    if (const char* old = std::getenv(name))
      previous = old;
    if (value)
      SetEnv(name, *value);
    else
      UnsetEnv(name);
  }
  ~ScopedEnv() {
    if (previous)
      SetEnv(name, *previous);
    else
      UnsetEnv(name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name;
  std::optional<std::string> previous;
};

} // namespace zib::test
