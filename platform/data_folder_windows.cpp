#include "platform/data_folder.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace zib::platform {
namespace {

namespace fs = std::filesystem;

// GetTempPath2W (Windows 11 and later Windows 10 builds) is looked up at run time so that the
// program still starts on systems without it.
using GetTempPath2WFunction = DWORD(WINAPI*)(DWORD, LPWSTR);

std::wstring SystemTemporaryFolder() {
  GetTempPath2WFunction query = GetTempPathW;
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll"))
    if (FARPROC found = GetProcAddress(kernel, "GetTempPath2W"))
      query = reinterpret_cast<GetTempPath2WFunction>(reinterpret_cast<void*>(found));
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = query(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH)
    return {};
  return std::wstring(buffer, length);
}

std::wstring EnvironmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0)
    return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

} // namespace

fs::path PerUserTemporaryFolder() {
  const std::wstring folder = SystemTemporaryFolder();
  const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw fs::filesystem_error("temp_directory_path", std::make_error_code(std::errc::not_a_directory));
  return fs::path(folder);
}

fs::path UserDataFolder() {
  // Only an absolute value counts, as on the other systems: a relative one would make the save
  // file move with the working folder of whichever program loaded the plug-in.
  const fs::path appData(EnvironmentValue(L"APPDATA"));
  if (!appData.empty() && appData.is_absolute())
    return appData;
  return PerUserTemporaryFolder();
}

} // namespace zib::platform
