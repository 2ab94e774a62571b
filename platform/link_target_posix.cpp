#include "platform/link_target.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace zib::platform {

std::filesystem::path FinalLinkTarget(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    struct stat info {};
    // Missing, or not to be looked at: the caller's own open or rename reports why.
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return current;
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
      return {};
    const std::filesystem::path next(std::string(target, static_cast<size_t>(length)));
    // Not normalised: ".." after a folder that is itself a link means what the kernel makes of it.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return {};
}

} // namespace zib::platform
