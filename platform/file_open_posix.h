#pragma once
// Opening a file by its path so that nothing lying at the path can hold the caller: the open
// itself never waits (a FIFO without a peer, a terminal waiting for its carrier), and anything
// but a regular file is refused before any byte moves. Every file the system opens by path goes
// through here, so a read or a write then succeeds or fails at once. POSIX descriptors; another
// OS keeps its own file beside this one. Thread: any.
#include <filesystem>
#include <string_view>

namespace zib::platform {

enum class RegularOpen {
  Read,       // an existing file, read only; links are followed
  ReadNoLink, // an existing file, read only; a link at the path is refused
  Lock,       // read and write, made (mode 0600) when missing; a link at the path is refused
  Write,      // write only, made (mode 0644) when missing, else emptied; links are followed
  // Write only, always a file of our own making (mode 0644): whatever stands at the path, a
  // link, a FIFO or a stale file, is removed first and the file is created exclusively. A
  // folder at the path stays and fails the open.
  Fresh,
};

// A blocking, close-on-exec descriptor of the regular file at path, or -1 with errno set
// (EINVAL: something other than a regular file lies there).
int OpenRegularFile(const std::filesystem::path& path, RegularOpen how);

// Writes every byte, going on after short writes and interruptions. False on the first error.
bool WriteAll(int fd, std::string_view bytes);

} // namespace zib::platform
