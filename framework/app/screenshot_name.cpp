#include "framework/app/screenshot_name.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>

#include "platform/utf16_windows.h"
#endif

namespace iplug {

namespace {
constexpr size_t MaxFolderLength = 260; // with the trailing '/'
constexpr size_t NameLimit = 512;
} // namespace

#if defined(_WIN32)
std::string ScreenshotTemporaryFolder() {
  // The user's temporary folder as the system reports it, with its trailing backslash; empty
  // when it reports none (the name then has no folder, and the capture may still fail).
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH)
    return {};
  std::string folder = zib::platform::Utf8FromWide(std::wstring_view(buffer, length));
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  return folder;
}
#else
std::string ScreenshotTemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp";
  if (folder.back() != '/')
    folder += '/';
  if (folder.size() > MaxFolderLength)
    folder = "/tmp/";
  return folder;
}
#endif

std::string ScreenshotFileName(const std::string& temporaryFolder, const char* productName,
                               const std::tm& localTime) {
  char stamp[32] = {};
  if (std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &localTime) == 0)
    stamp[0] = '\0';
  char name[NameLimit];
  const int n =
      std::snprintf(name, sizeof name, "%s%s_screenshot_%s.png", temporaryFolder.c_str(), productName, stamp);
  // A cut name would lose its folder's meaning or its ".png": no name at all instead.
  if (n < 0 || static_cast<size_t>(n) >= sizeof name)
    return {};
  return name;
}

} // namespace iplug
