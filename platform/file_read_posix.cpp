/*
 * Reads through one descriptor in chunks of up to 4096 bytes until end of file, an error or the
 * limit.
 */
#include "platform/file_read.h"

#include <cerrno>
#include <unistd.h>

#include "platform/file_open_posix.h"

namespace zib::platform {

bool ReadRegularFile(const std::filesystem::path& path, size_t limit, std::string& out, bool& truncated) {
  out.clear();
  truncated = false;
  const int fd = OpenRegularFile(path, RegularOpen::Read);
  if (fd < 0)
    return false;
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      break; // what was read so far stands
    }
    if (got == 0)
      break;
    // out never outgrows limit, so this cannot wrap. With limit 5000, a full first chunk leaves
    // room for 904 bytes.
    size_t room = limit - out.size();
    if (static_cast<size_t>(got) > room) {
      out.append(chunk, room);
      truncated = true;
      break;
    }
    out.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

} // namespace zib::platform
