#include "platform/file_open_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zib::platform {
namespace {

// Fresh removes and creates again; another writer doing the same between our two steps makes
// the create find a file, so it is tried a few times before giving up.
constexpr int FreshAttempts = 4;

struct Request {
  int flags;
  mode_t mode;
  bool followLinks;
};

Request RequestFor(RegularOpen how) {
  switch (how) {
  case RegularOpen::Read:
    return {O_RDONLY, 0, true};
  case RegularOpen::ReadNoLink:
    return {O_RDONLY | O_NOFOLLOW, 0, false};
  case RegularOpen::Lock:
    return {O_RDWR | O_CREAT | O_NOFOLLOW, 0600, false};
  case RegularOpen::Write:
    return {O_WRONLY | O_CREAT, 0644, true};
  case RegularOpen::Fresh:
    break;
  }
  return {O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644, false};
}

int Fail(int fd, int error) {
  if (fd >= 0)
    close(fd);
  errno = error;
  return -1;
}

// O_NONBLOCK lets the open return at once whatever the path names; O_NOCTTY keeps a terminal
// at the path from becoming this process's controlling terminal.
int OpenWithoutWaiting(const std::filesystem::path& path, const Request& request) {
  int fd;
  do {
    fd = open(path.c_str(), request.flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, request.mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Keeps fd only when it is a regular file, and turns it back to blocking mode, which is what
// reads and writes of a regular file mean anyway.
int KeepRegular(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return Fail(fd, errno);
  if (!S_ISREG(info.st_mode))
    return Fail(fd, EINVAL);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Fail(fd, errno);
  return fd;
}

// Looked at before opening, so that in the usual case a device or FIFO is not opened at all
// (opening some devices does something); the check after opening closes the race.
bool NamesSomethingElse(const std::filesystem::path& path, bool followLinks, int& error) {
  struct stat info {};
  if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
    return false; // missing: the open creates it or reports why not
  if (S_ISREG(info.st_mode))
    return false;
  error = S_ISLNK(info.st_mode) ? ELOOP : EINVAL;
  return true;
}

int OpenFresh(const std::filesystem::path& path) {
  const Request request = RequestFor(RegularOpen::Fresh);
  for (int attempt = 0; attempt < FreshAttempts; ++attempt) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
      return -1; // a folder, or a folder we may not change
    const int fd = OpenWithoutWaiting(path, request);
    if (fd >= 0)
      return KeepRegular(fd);
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

} // namespace

int OpenRegularFile(const std::filesystem::path& path, RegularOpen how) {
  if (how == RegularOpen::Fresh)
    return OpenFresh(path);
  const Request request = RequestFor(how);
  int error = 0;
  if (NamesSomethingElse(path, request.followLinks, error))
    return Fail(-1, error);
  const int fd = OpenWithoutWaiting(path, request);
  if (fd < 0)
    return -1;
  const int kept = KeepRegular(fd);
  if (kept >= 0 && how == RegularOpen::Write && ftruncate(kept, 0) != 0)
    return Fail(kept, errno);
  return kept;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

} // namespace zib::platform
