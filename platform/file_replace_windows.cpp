#include "platform/file_replace.h"

#include <windows.h>
// Our function, not the system's ReplaceFileW that windows.h names so.
#undef ReplaceFile

#include "platform/file_open_windows.h"

namespace zib::platform {

bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                 std::string_view bytes) {
  HANDLE file = OpenWindowsFile(temporary, WindowsOpen::Fresh);
  if (file == nullptr)
    return false;
  const bool written = WriteAllWindows(file, bytes) && FlushFileBuffers(file);
  if (!CloseHandle(file) || !written)
    return false;
  // The rename replaces the old file in one step; write-through returns only once it is on disk.
  return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         0;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // Links are followed; what lies at the end must be a file on a disk.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  if (!IsRegularDiskFile(file)) {
    CloseHandle(file);
    return false;
  }
  const bool written = SetEndOfFile(file) && WriteAllWindows(file, bytes);
  if (!CloseHandle(file) || !written) {
    DeleteFileW(path.c_str());
    return false;
  }
  return true;
}

} // namespace zib::platform
