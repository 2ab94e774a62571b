#include "platform/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zib::platform {
namespace {

namespace fs = std::filesystem;

// Only absolute values count: a relative XDG or HOME value would make the save file move with
// the working folder of whichever program loaded the plug-in.
bool UsableBase(const char* value) { return value != nullptr && value[0] == '/'; }

std::string HomeFromUserDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || !UsableBase(found->pw_dir))
    return {};
  return found->pw_dir;
}

[[noreturn]] void RaiseNoTemporaryFolder(int error) {
  throw fs::filesystem_error("temp_directory_path", std::error_code(error, std::generic_category()));
}

} // namespace

fs::path PerUserTemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  fs::path base = UsableBase(tmpdir) ? fs::path(tmpdir) : fs::path("/tmp");
  fs::path folder = base / ("zib-" + std::to_string(getuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    RaiseNoTemporaryFolder(errno);
  // lstat: a symbolic link planted by another user must not redirect our files.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0)
    RaiseNoTemporaryFolder(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
    RaiseNoTemporaryFolder(EACCES);
  return folder;
}

fs::path UserDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); UsableBase(xdg))
    return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); UsableBase(home))
    return fs::path(home) / ".local" / "share";
  if (std::string home = HomeFromUserDatabase(); !home.empty())
    return fs::path(home) / ".local" / "share";
  return PerUserTemporaryFolder();
}

} // namespace zib::platform
