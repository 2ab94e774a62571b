// TempFolder and TempHome on POSIX systems: mkdtemp, and HOME with the XDG folders.
#include "tests/support/temp_home.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>

namespace zib::test {

namespace {
constexpr const char* HomeVariables[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the folder would be made in the root directory.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zib-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempHome::TempHome() {
  // Read before the first setenv, while the caller's values are still there; an unset variable
  // stays nullopt, so the destructor unsets it again.
  for (int i = 0; i < 3; ++i)
    if (const char* value = std::getenv(HomeVariables[i]))
      saved[i] = value;
  setenv("HOME", Root().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
  PointDataHome(Root() / "data");
}

// The variables are restored before the member folder is destroyed and its tree removed.
TempHome::~TempHome() {
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(HomeVariables[i], saved[i]->c_str(), 1);
    else
      unsetenv(HomeVariables[i]);
  }
}

void TempHome::PointDataHome(const std::filesystem::path& folder) {
  dataHome = folder;
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
}

std::string TempHome::SaveFileIdentity() const {
  struct stat info {};
  if (stat(SaveFile().c_str(), &info) != 0)
    return "missing";
  // A rewrite in place keeps the inode, so time and size count too: inode 42, 10 s, 5 ns, 300
  // bytes gives 42:10.5:300.
  return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
}

} // namespace zib::test
