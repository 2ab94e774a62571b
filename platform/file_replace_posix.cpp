#include "platform/file_replace.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_open_posix.h"

namespace zib::platform {

bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                 std::string_view bytes) {
  // A stale temporary file is not trusted, whatever it is: a new one is made in its place.
  const int fd = OpenRegularFile(temporary, RegularOpen::Fresh);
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

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = OpenRegularFile(path, RegularOpen::Write);
  if (fd < 0)
    return false;
  const bool written = WriteAll(fd, bytes);
  // A short write or a failing close (disk full) leaves a broken file, which is not kept.
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return false;
  }
  return true;
}

} // namespace zib::platform
