#pragma once
// The Windows side of the update suites' fixtures, for runs under Wine: the feed server is the
// same Python program, started as a Linux process (Wine starts a Linux executable when asked),
// and the desktop opener's stand-in is a recorder program registered as the https handler.
// Included by update_test_support.h.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_home.h"
#include "tests/support/test_os.h"
#include "tests/support/wait_for.h"

namespace zib::test {

// curl under Schannel checks the certificate's names only through the CA-file path and skips
// IP-address names there, so the server is reached by a name its certificate carries.
inline constexpr const char* FeedHost = "localhost";
// Without a CA file Schannel and the system's store decide; Wine's Schannel accepts any
// certificate there, so under Wine only the CA-file path can show a refusal.
inline bool DefaultPathAcceptsAnyCertificate() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The Linux path of a Windows path, from Wine.
inline std::string UnixPath(const std::filesystem::path& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto convert =
      reinterpret_cast<Convert>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (convert == nullptr)
    throw std::runtime_error("the feed server runs under Wine only");
  char* unix = convert(std::filesystem::absolute(path).c_str());
  if (unix == nullptr)
    throw std::runtime_error("no Linux path for " + path.string());
  std::string text = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return text;
}

// feed_server.py as a Linux process. Wine gives no handle to wait on, so the server is stopped
// through a file in its folder and confirms with another; by itself it ends after ten minutes.
class FeedServerProcess {
public:
  FeedServerProcess(const std::string& script, const std::filesystem::path& folder) : folder(folder) {
    // A Linux program started by Wine keeps the test's own output; into a log in its folder
    // instead, or ctest would wait on the open pipe for as long as the server runs.
    HANDLE nulIn = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE nulOut = InheritableFile(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
    HANDLE process = nullptr;
    const bool started = StartWithHandles(
        {"/bin/sh", "-c", "exec /usr/bin/python3 \"$0\" \"$1\" </dev/null >\"$1/server.log\" 2>&1", script,
         UnixPath(folder)},
        nulIn, nulOut, nulOut, process);
    CloseHandle(nulIn);
    CloseHandle(nulOut);
    if (!started)
      throw std::runtime_error("cannot start the feed server");
    if (process != nullptr)
      CloseHandle(process);
  }
  ~FeedServerProcess() {
    std::ofstream(folder / "stop") << "stop";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Ended() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  FeedServerProcess(const FeedServerProcess&) = delete;
  FeedServerProcess& operator=(const FeedServerProcess&) = delete;
  bool Ended() const { return std::filesystem::exists(folder / "stopped"); }

private:
  std::filesystem::path folder;
};

// Sets the default value of a key under HKEY_CLASSES_ROOT.
inline void SetClassesValue(const wchar_t* key, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot register the opener's stand-in");
  RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

// What the shell was asked to open: the recorder (open_recorder_windows.cpp) is made the program
// for https addresses and for files ending ".zibtest", and writes what it was given, one line
// each, to the file that ZIB_OPEN_RECORD names. The registration stays in the test prefix: runs
// in parallel register the same, and each one's record goes to its own file.
class OpenerRecord {
public:
  static constexpr const char* FileExtension = ".zibtest";

  OpenerRecord() {
    const std::wstring command =
        L"\"" + std::filesystem::path(ZIB_OPEN_RECORDER_PATH).make_preferred().wstring() + L"\" \"%1\"";
    SetClassesValue(L"https\\shell\\open\\command", command);
    SetClassesValue(L".zibtest", L"Zib.TestFile");
    SetClassesValue(L"Zib.TestFile\\shell\\open\\command", command);
    SetEnv("ZIB_OPEN_RECORD", record.string());
  }
  ~OpenerRecord() { UnsetEnv("ZIB_OPEN_RECORD"); }
  OpenerRecord(const OpenerRecord&) = delete;
  OpenerRecord& operator=(const OpenerRecord&) = delete;

  // The shell starts the program and returns, so this waits for its record. Right after the
  // rename the mover's own handle may still be open, and a reader that does not share delete
  // access is refused for that moment: the record counts once it reads.
  bool Opened() const {
    return WaitFor([&] { return !Lines().empty(); });
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(record));
    std::string line;
    while (std::getline(text, line))
      lines.push_back(line);
    return lines;
  }
  std::string Address() const {
    const std::vector<std::string> lines = Lines();
    return lines.empty() ? std::string() : lines.back();
  }

private:
  TempFolder folder;
  std::filesystem::path record = folder.path / "opened.txt";
};

} // namespace zib::test
