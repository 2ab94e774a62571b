#pragma once
// The Windows side of test_os.h, and the process helpers the Windows support files share.
#include <windows.h>
// zib::platform::ReplaceFile is ours, not the system's ReplaceFileW that windows.h names so.
#undef ReplaceFile

#include <stdlib.h>

#include <string>
#include <vector>

namespace zib::test {

// The environment value that names the user data folder.
inline constexpr const char* DataFolderVariable = "APPDATA";
// A time zone fourteen hours east of UTC, in the C runtime's TZ form.
inline constexpr const char* FourteenHoursEast = "XXX-14";

inline std::wstring Wide(const std::string& text) {
  if (text.empty())
    return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Both the C runtime's copy of the environment and the system's.
inline void SetEnv(const char* name, const std::string& value) {
  _putenv_s(name, value.c_str());
  SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
}
inline void UnsetEnv(const char* name) {
  _putenv_s(name, "");
  SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
}

// Waits up to timeoutMs (0: only looks) for a handle to be signalled.
inline bool WaitForHandle(void* handle, int timeoutMs) {
  return WaitForSingleObject(handle, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

// One command line from an argument vector, quoted as the C runtime splits it again.
inline std::wstring CommandLine(const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& arg : args) {
    if (!line.empty())
      line += L' ';
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : Wide(arg)) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

inline HANDLE InheritableFile(const wchar_t* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts a program whose standard handles are the three given (inheritable) handles and no
// other handle of ours, with environment (a CREATE_UNICODE_ENVIRONMENT block, nullptr: ours).
// False when it could not be started; process is the new process's handle (Wine gives none
// for a Linux program it started).
inline bool StartWithHandles(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err,
                             HANDLE& process, const wchar_t* environment = nullptr) {
  process = nullptr;
  HANDLE inherited[3] = {in, out, err};
  const size_t count = (out == err) ? 2 : 3;
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
    return false;
  UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                            count * sizeof(HANDLE), nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = err;
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION started{};
  std::wstring line = CommandLine(args);
  const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                 EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                                 const_cast<wchar_t*>(environment), nullptr, &startup.StartupInfo, &started);
  DeleteProcThreadAttributeList(attributes);
  if (!ok)
    return false;
  if (started.hThread != nullptr)
    CloseHandle(started.hThread);
  process = started.hProcess;
  return true;
}

} // namespace zib::test
