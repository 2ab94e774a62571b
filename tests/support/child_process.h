#pragma once
// Test helper: a real child process started with an argument vector (no shell), stopped again
// when the object goes, and killed by the system if the test process dies first. One file per
// system implements it (child_process_posix.cpp, child_process_windows.cpp).
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace zib::test {

class ChildProcess {
public:
  // What ExitCode gives for a child ended by Kill: 128 + SIGKILL, as a POSIX shell reports it
  // (the Windows build ends the child with this exit code).
  static constexpr int KilledExitCode = 128 + 9;

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts args[0] (found on PATH) with `env` added to this process's environment, its output
  // going to outputFile when one is named. keepFd is inherited (as is every descriptor
  // without FD_CLOEXEC). False when the program cannot be started.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, int keepFd = -1,
             const std::string& outputFile = "");
  // The same with the child's standard input and output as pipes to this process: WriteLine,
  // ReadLine and CloseInput talk to it.
  bool StartWithPipes(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

  // The next line the child prints, without its line feed; empty when it ended or stayed silent
  // for timeoutMs.
  std::string ReadLine(int timeoutMs = 60000);
  // False when the child does not read its input.
  bool WriteLine(const std::string& line);
  // Closing the child's input tells a child that reads it that no more comes.
  void CloseInput();

  bool Running();
  // Waits up to `timeout` for the child to end on its own; returns its wait status or -1.
  int Wait(std::chrono::milliseconds timeout);
  // Waits however long the child takes to end; its exit code, or 128 + the signal that ended it.
  int ExitCode();
  // `signal` (SIGTERM unless told), then SIGKILL after `grace`; returns the wait status. On
  // Windows the child is ended at once with exit code 128 + signal.
  int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000), int signal = SIGTERM);
  // Sends SIGKILL and returns at once.
  void Kill();

  pid_t Pid() const { return pid; }

private:
  bool Launch(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& outputFile, bool pipes);

  pid_t pid = -1;
  int exitStatus = -1;
#ifdef _WIN32
  void* process = nullptr; // HANDLEs
  void* job = nullptr;     // ends the child with this process
  void* toChild = nullptr;
  void* fromChild = nullptr;
#else
  int toChild = -1;
  int fromChild = -1;
#endif
};

} // namespace zib::test
