#pragma once
// A real child process of the save helper program, with its standard input and output as
// pipes, for tests of the lock and the save file across processes.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess {
public:
  // Starts the helper with args; the child inherits this process's environment.
  explicit ChildProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> all{ZIB_SAVE_HELPER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
    if (error != 0)
      throw std::runtime_error("posix_spawn failed");
  }
  ~ChildProcess() {
    CloseInput();
    if (fromChild >= 0)
      close(fromChild);
    if (pid > 0) {
      kill(pid, SIGKILL);
      Wait();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line the child prints, without its line feed; empty when it ended or stayed silent
  // for timeoutMs.
  std::string ReadLine(int timeoutMs = 60000) {
    std::string line;
    char c;
    for (;;) {
      pollfd p{fromChild, POLLIN, 0};
      int ready = poll(&p, 1, timeoutMs);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready <= 0 || read(fromChild, &c, 1) != 1)
        return line;
      if (c == '\n')
        return line;
      line += c;
    }
  }
  void WriteLine(const std::string& line) {
    std::string text = line + "\n";
    if (write(toChild, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      throw std::runtime_error("the child does not read its input");
  }
  // Closing the child's input tells a holding child to let go and end.
  void CloseInput() {
    if (toChild >= 0)
      close(toChild);
    toChild = -1;
  }
  void Kill() { kill(pid, SIGKILL); }
  // Waits for the child to end; its exit code, or 128 + signal.
  int Wait() {
    if (pid <= 0)
      return status;
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status;
  }

private:
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  int status = -1;
};
