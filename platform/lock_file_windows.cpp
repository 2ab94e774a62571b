// The lock is the open handle itself: share mode 0 keeps every other opener out, in this process
// and in any other, and the system closes the handle when its holder's process ends, which also
// deletes the file (FILE_FLAG_DELETE_ON_CLOSE). A file left behind by a power cut opens again at
// once (OPEN_ALWAYS), so it never blocks.
#include "platform/lock_file.h"

#include <windows.h>

#include "platform/file_open_windows.h"

namespace zib::platform {

LockFileHandle TryLockFile(const std::filesystem::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a link planted at the path opens as itself and is refused
  // below, rather than leading the lock (and its deletion) to a file elsewhere.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return {};
  if (!IsRegularDiskFile(file)) {
    // Opened with delete-on-close: keep what lay there (a link, a device) as it was.
    FILE_DISPOSITION_INFO keep{FALSE};
    SetFileInformationByHandle(file, FileDispositionInfo, &keep, sizeof keep);
    CloseHandle(file);
    return {};
  }
  return LockFileHandle{file};
}

bool LockFileHeldElsewhere(const std::filesystem::path& path) {
  // Nothing is created, and no reparse point or folder is opened.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_SHARING_VIOLATION; // a holder's share mode 0 keeps us out
  CloseHandle(file);
  return false;
}

void ReleaseLockFile(LockFileHandle& handle) {
  if (!handle.Valid())
    return;
  CloseHandle(handle.handle);
  handle = {};
}

} // namespace zib::platform
