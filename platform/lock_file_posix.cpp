#include "platform/lock_file.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_open_posix.h"

namespace zib::platform {
namespace {

// A holder deletes the file before it closes it. Whoever opened the old file in between and
// then got the lock holds a lock on a name nobody sees any more, while a newcomer locks a new
// file under the name: both would believe they are alone. So the lock counts only when the
// name still leads to the locked file.
bool StillNamesLockedFile(int fd, const std::filesystem::path& path) {
  struct stat opened {
  }, named{};
  if (fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0)
    return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LockFileHandle TryLockFile(const std::filesystem::path& path) {
  // Retried when the name moved on between open and lock; that race is rare and brief.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Only a regular file is a lock: nothing else at the path can hold the opener.
    int fd = OpenRegularFile(path, RegularOpen::Lock);
    if (fd < 0)
      return {};
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      close(fd);
      return {};
    }
    if (StillNamesLockedFile(fd, path))
      return LockFileHandle{fd, path};
    close(fd);
  }
  return {};
}

bool LockFileHeldElsewhere(const std::filesystem::path& path) {
  const int fd = OpenRegularFile(path, RegularOpen::ReadNoLink);
  if (fd < 0)
    return false;
  int shared;
  do {
    shared = flock(fd, LOCK_SH | LOCK_NB);
  } while (shared != 0 && errno == EINTR);
  const bool held = shared != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

void ReleaseLockFile(LockFileHandle& handle) {
  if (!handle.Valid())
    return;
  unlink(handle.path.c_str());
  close(handle.fd);
  handle = {};
}

} // namespace zib::platform
