/*
 * Reads through one handle, chunk by chunk, until end of file, an error or the limit.
 */
#include "platform/file_read.h"

#include <windows.h>

#include "platform/file_open_windows.h"

namespace zib::platform {

bool ReadRegularFile(const std::filesystem::path& path, size_t limit, std::string& out, bool& truncated) {
  out.clear();
  truncated = false;
  HANDLE file = OpenWindowsFile(path, WindowsOpen::Read);
  if (file == nullptr)
    return false;
  char chunk[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr) || got == 0)
      break; // what was read so far stands
    const size_t room = limit - out.size();
    // Strictly greater: a file of exactly limit bytes fits, and the next read returns 0 with
    // truncated still false.
    if (got > room) {
      out.append(chunk, room);
      truncated = true;
      break;
    }
    out.append(chunk, got);
  }
  CloseHandle(file);
  return true;
}

} // namespace zib::platform
