/*
 * Opens regular disk files and writes buffers out whole. OpenWindowsFile passes each handle it
 * gets through IsRegularDiskFile and closes a refused one, so the caller has a handle to close
 * only when the result is not null.
 */
#include "platform/file_open_windows.h"

#include <windows.h>

namespace zib::platform {

bool IsRegularDiskFile(void* handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info))
    return false;
  // Folders also report FILE_TYPE_DISK, so only the attributes tell them apart.
  return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

void* OpenWindowsFile(const std::filesystem::path& path, WindowsOpen how) {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (how == WindowsOpen::Fresh) {
    // DeleteFileW removes a link itself, never what it leads to; a folder stays and fails below.
    DeleteFileW(path.c_str());
    access = GENERIC_WRITE;
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // CREATE_NEW fails when the name is still taken, be it by a folder or by a file made since the
    // delete.
    disposition = CREATE_NEW;
    flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  }
  HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return nullptr;
  // With FILE_FLAG_OPEN_REPARSE_POINT a link opens as itself; its attributes give it away.
  if (!IsRegularDiskFile(file)) {
    CloseHandle(file);
    return nullptr;
  }
  return file;
}

bool WriteAllWindows(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger buffers go in pieces: 3 GiB needs at least three
    // calls.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

} // namespace zib::platform
