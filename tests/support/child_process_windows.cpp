// ChildProcess on Windows: CreateProcessW with only the child's own handles inherited, in a job
// that ends it when this process ends (the parent-death signal of the POSIX side).
#include "tests/support/child_process.h"

#include "tests/support/test_os.h"

#include <chrono>
#include <thread>

namespace zib::test {
namespace {

// This process's environment with `env` (NAME=value entries) put in place of any same-named
// entry, as a sorted-free CREATE_UNICODE_ENVIRONMENT block.
std::wstring EnvironmentBlock(const std::vector<std::string>& env) {
  // Each entry in env needs its equals sign, because the comparison below uses everything up to
  // and including it.
  std::vector<std::wstring> added;
  for (const std::string& entry : env)
    added.push_back(Wide(entry));
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // The block is a run of null-terminated strings closed by an empty one, so each step skips the
  // text and its terminator.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    bool replaced = false;
    // Windows treats variable names without regard to case, so an added PATH=... also replaces an
    // existing Path=... entry.
    for (const std::wstring& add : added)
      replaced |= _wcsnicmp(text.c_str(), add.c_str(), add.find(L'=') + 1) == 0;
    if (!replaced)
      block += text + L'\0';
  }
  FreeEnvironmentStringsW(strings);
  for (const std::wstring& add : added)
    block += add + L'\0';
  // The second null in a row marks the end of the block.
  block += L'\0';
  return block;
}

} // namespace

// Stop waits for the child to end before its output pipe and the job are closed. Closing the job
// would kill anything still running in it.
ChildProcess::~ChildProcess() {
  CloseInput();
  Stop();
  if (fromChild != nullptr)
    CloseHandle(fromChild);
  if (job != nullptr)
    CloseHandle(job);
}

bool ChildProcess::Launch(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::string& outputFile, bool pipes) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = nullptr, out = nullptr, err = nullptr;
  if (pipes) {
    if (!CreatePipe(&in, &toChild, &inherit, 0))
      return false;
    if (!CreatePipe(&fromChild, &out, &inherit, 0)) {
      CloseHandle(in);
      CloseInput();
      return false;
    }
    // CreatePipe made both ends inheritable. If the child inherited the write end of its own
    // input, CloseInput here would never give it end of file.
    SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
    err = InheritableFile(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  } else {
    in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    out = outputFile.empty() ? InheritableFile(L"NUL", GENERIC_WRITE, OPEN_EXISTING)
                             : InheritableFile(Wide(outputFile).c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    // Without pipes, output and errors share one handle, which is why the cleanup below closes err
    // only when it differs from out.
    err = out;
  }
  const std::wstring environment = EnvironmentBlock(env);
  HANDLE started = nullptr;
  const bool ok = StartWithHandles(args, in, out, err, started, environment.c_str());
  // The child has its own copies by now. Keeping the write end of its output open here would stop
  // ReadLine from noticing that the child has gone.
  CloseHandle(in);
  CloseHandle(out);
  if (err != out)
    CloseHandle(err);
  if (!ok || started == nullptr) {
    CloseInput();
    return false;
  }
  process = started;
  pid = static_cast<pid_t>(GetProcessId(process));
  // The system closes this process's handles when it ends, however that happens, and closing the
  // last handle to the job kills the child. A start still counts as successful when no job could
  // be created.
  job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job, process);
  }
  return true;
}

// Anonymous pipes cannot be waited on with a limit, so this polls.
std::string ChildProcess::ReadLine(int timeoutMs) {
  std::string line;
  // The deadline is fixed at the start of the call but tested only when the pipe is empty, so
  // bytes already waiting are read even with a timeout of 0.
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    DWORD available = 0;
    if (fromChild == nullptr || !PeekNamedPipe(fromChild, nullptr, 0, nullptr, &available, nullptr))
      return line; // the child closed its end
    if (available == 0) {
      if (GetTickCount64() >= until)
        return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    char c;
    DWORD got = 0;
    if (!ReadFile(fromChild, &c, 1, &got, nullptr) || got != 1)
      return line;
    if (c == '\n')
      return line;
    if (c != '\r') // the child's C runtime writes text lines with CR LF
      line += c;
  }
}

bool ChildProcess::WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  return toChild != nullptr &&
         WriteFile(toChild, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

void ChildProcess::CloseInput() {
  if (toChild != nullptr)
    CloseHandle(toChild);
  toChild = nullptr;
}

// Asks the handle instead of the exit code, since a child may really exit with 259, the value that
// also means still active. On the first call after the end it stores the code and closes the
// handle; later calls return false at once.
bool ChildProcess::Running() {
  if (process == nullptr)
    return false;
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
    return true;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  exitStatus = static_cast<int>(code);
  CloseHandle(process);
  process = nullptr;
  pid = -1;
  return false;
}

// Sleeps on the handle, so it returns as soon as the child ends. Running then decides the result
// and records the exit code.
int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (process != nullptr)
    WaitForSingleObject(process, static_cast<DWORD>(timeout.count()));
  return Running() ? -1 : exitStatus;
}

int ChildProcess::ExitCode() {
  if (process != nullptr)
    WaitForSingleObject(process, INFINITE);
  // Called for its side effect of storing the exit code and releasing the handle.
  Running();
  return exitStatus;
}

int ChildProcess::Stop(std::chrono::milliseconds /*grace*/, int signal) {
  if (process == nullptr)
    return exitStatus;
  // With the default SIGTERM (15) the exit code is 143. Termination finishes asynchronously, so
  // ExitCode waits for it; a child that had already ended keeps its own code.
  TerminateProcess(process, static_cast<UINT>(128 + signal));
  return ExitCode();
}

// The handle stays open, so a later ExitCode can still collect 137.
void ChildProcess::Kill() {
  if (process != nullptr)
    TerminateProcess(process, KilledExitCode);
}

} // namespace zib::test
