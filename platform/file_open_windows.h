#pragma once
// Opening a file by its path on Windows so that nothing lying at the path can hold the caller or
// redirect it: a reparse point (a symbolic link or junction) is refused where the POSIX build
// refuses a link, and anything but a file on a disk (a pipe, a console, a device) is refused
// before any byte moves. CreateFileW itself does not wait on such paths. Windows only.
// Thread: any.
#include <filesystem>
#include <string_view>

namespace zib::platform {

enum class WindowsOpen {
  Read,  // an existing file, read only, others may read, write and rename over it
  Fresh, // a new file of our own making: whatever file or link stood there is removed first
};

// A HANDLE (as void*, so callers need no windows.h) of a regular disk file, or nullptr.
void* OpenWindowsFile(const std::filesystem::path& path, WindowsOpen how);

// Whether the handle is a file on a disk and not a folder.
bool IsRegularDiskFile(void* handle);

// Writes every byte; false on the first error.
bool WriteAllWindows(void* handle, std::string_view bytes);

} // namespace zib::platform
