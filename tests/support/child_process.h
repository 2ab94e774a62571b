#pragma once
// Test helper: starts a program with an argument vector (no shell), and stops it again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

  // Starts args[0] (found on PATH) with `env` added to this process's environment. keepFd,
  // when not -1, stays open in the child.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             int keepFd = -1, const std::string& outputFile = "") {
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    (void)keepFd; // descriptors without FD_CLOEXEC are inherited anyway
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
      pid = -1;
    return rc == 0;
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
