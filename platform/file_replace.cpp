#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zib::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

} // namespace

bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                 std::string_view bytes) {
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return false;
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // A failed close can mean lost data on some file systems; it counts as a failed write.
  if (close(fd) != 0 || !written)
    return false;
  if (std::rename(temporary.c_str(), target.c_str()) != 0)
    return false;
  // The file is in place; a folder that cannot be flushed does not undo that.
  std::filesystem::path folder = target.parent_path();
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

} // namespace zib::platform
