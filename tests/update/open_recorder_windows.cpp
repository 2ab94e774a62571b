// Test stand-in for the program the shell opens an address or a file with: appends each
// argument, in UTF-8, as one line to the file named by ZIB_OPEN_RECORD. The record is renamed
// into place whole, so a reader never sees half of it.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/utf16_windows.h"

int main() {
  wchar_t record[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"ZIB_OPEN_RECORD", record, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return 2;
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string text;
  {
    std::ifstream old(std::filesystem::path(record), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>());
  }
  for (int i = 1; i < count; ++i)
    text += zib::platform::Utf8FromWide(args[i]) + "\n";
  LocalFree(args);
  const std::wstring temporary = std::wstring(record) + L".tmp";
  std::ofstream(std::filesystem::path(temporary), std::ios::binary) << text;
  return MoveFileExW(temporary.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
