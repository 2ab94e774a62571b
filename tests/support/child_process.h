#pragma once
// Test helper: starts a program with an argument vector (no shell), and stops it again.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zib::test {

class ChildProcess {
public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }

  // Starts args[0] (found on PATH) with `env` added to this process's environment, its output
  // going to outputFile when one is named. keepFd is inherited (as is every descriptor
  // without FD_CLOEXEC). False when the program cannot be started.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, int keepFd = -1,
             const std::string& outputFile = "") {
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& add : env)
        replaced |= entry.substr(0, entry.find('=') + 1) == add.substr(0, add.find('=') + 1);
      if (!replaced)
        envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    (void)keepFd;
    // fork and exec rather than posix_spawn, for PR_SET_PDEATHSIG: a test that dies takes its
    // servers with it. Between fork and exec the child calls async-signal-safe functions only;
    // a failed exec reports its errno through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
      return false;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
      close(report[0]);
      close(report[1]);
      return false;
    }
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // A test that died before the line above would leave this child to init, unkilled.
      if (getppid() != parent)
        _exit(127);
      setpgid(0, 0);
      if (!outputFile.empty()) {
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
          dup2(fd, 1);
          dup2(fd, 2);
        }
      }
      execvpe(argv[0], argv.data(), envp.data());
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    close(report[1]);
    int error = 0;
    const ssize_t n = read(report[0], &error, sizeof error);
    close(report[0]);
    pid = child;
    if (n > 0) {
      waitpid(pid, &exitStatus, 0);
      pid = -1;
      return false;
    }
    return true;
  }

  bool Running() {
    if (pid <= 0)
      return false;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      exitStatus = status;
      pid = -1;
      return false;
    }
    return true;
  }

  // Waits up to `timeout` for the child to end on its own; returns its wait status or -1.
  int Wait(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid <= 0 ? exitStatus : -1;
  }

  // `signal` (SIGTERM unless told), then SIGKILL after `grace`; returns the wait status.
  int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000), int signal = SIGTERM) {
    if (pid <= 0)
      return exitStatus;
    kill(pid, signal);
    if (Wait(grace) != -1)
      return exitStatus;
    kill(pid, SIGKILL);
    waitpid(pid, &exitStatus, 0);
    pid = -1;
    return exitStatus;
  }

  pid_t Pid() const { return pid; }

private:
  pid_t pid = -1;
  int exitStatus = -1;
};

} // namespace zib::test
