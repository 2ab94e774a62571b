#include "platform/link_target.h"

#include <windows.h>

#include <string>

namespace zib::platform {

std::filesystem::path FinalLinkTarget(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Missing, or no link: the caller's own open or rename reports why.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return path;
  // The system follows the whole chain when it opens the link; it then names the file it reached.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return {}; // a dangling link or a loop: nothing is written through it
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length =
      GetFinalPathNameByHandleW(file, buffer, static_cast<DWORD>(std::size(buffer)), VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= std::size(buffer))
    return {};
  return std::filesystem::path(std::wstring(buffer, length));
}

} // namespace zib::platform
