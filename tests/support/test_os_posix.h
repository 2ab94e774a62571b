#pragma once
// The POSIX side of test_os.h.
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace zib::test {

// The environment value that names the user data folder.
inline constexpr const char* DataFolderVariable = "XDG_DATA_HOME";
// A time zone fourteen hours east of UTC.
inline constexpr const char* FourteenHoursEast = "<+14>-14";

inline void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
inline void UnsetEnv(const char* name) { unsetenv(name); }

// Waits up to timeoutMs (0: only looks) for a descriptor to become readable.
inline bool WaitForHandle(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

} // namespace zib::test
