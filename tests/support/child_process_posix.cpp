/*
 * Starts a child with fork and exec, exchanges lines with it over pipes and collects its wait
 * status. A positive pid means a child that has not been reaped yet; whichever of Running, Wait,
 * ExitCode or Stop reaps it stores the raw wait status in exitStatus and sets pid to -1, so no
 * later signal can hit a reused process id. Kill only signals and leaves the reaping to one of
 * those calls.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace zib::test {

// Closing the input first lets a child that reads it see end of file before the signal arrives.
// The output pipe stays open until the child is reaped, so a last line written while it shuts down
// does not meet a closed pipe.
ChildProcess::~ChildProcess() {
  CloseInput();
  Stop();
  if (fromChild >= 0)
    close(fromChild);
}

bool ChildProcess::Launch(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::string& outputFile, bool pipes) {
  // The argument and environment arrays are built before the fork because allocating memory is not
  // async-signal-safe in the child.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // Names are compared up to and including the equals sign, so an added HOME=/x replaces
    // HOME=/root but leaves HOMEPAGE=y alone.
    for (const std::string& add : env)
      replaced |= entry.substr(0, entry.find('=') + 1) == add.substr(0, add.find('=') + 1);
    if (!replaced)
      envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  // Pointers are taken only once envStrings is complete, since growing that vector could move the
  // strings they point into.
  std::vector<char*> envp;
  for (std::string& e : envStrings)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (pipes && (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)) {
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0)
        close(fd);
    return false;
  }
  // fork and exec rather than posix_spawn, for PR_SET_PDEATHSIG: a test that dies takes its
  // children with it. Between fork and exec the child calls async-signal-safe functions only;
  // a failed exec reports its errno through a pipe that a successful one closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return false;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    for (int fd : {report[0], report[1], in[0], in[1], out[0], out[1]})
      if (fd >= 0)
        close(fd);
    return false;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A test that died before the line above would leave this child to init, unkilled.
    if (getppid() != parent)
      _exit(127);
    // In a process group of its own, the child does not receive signals sent to the test's group,
    // such as Ctrl-C at a terminal.
    setpgid(0, 0);
    if (pipes) {
      // dup2 clears close-on-exec on the copy, so descriptors 0 and 1 survive the exec while the
      // original pipe ends close.
      dup2(in[0], 0);
      dup2(out[1], 1);
    }
    if (!outputFile.empty()) {
      const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
    }
    // The program is looked up on this process's PATH; a PATH passed in env reaches the child but
    // does not affect the search.
    execvpe(argv[0], argv.data(), envp.data());
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  // The parent has to drop its own write end, or the read below would never see end of file after
  // a successful exec.
  close(report[1]);
  if (pipes) {
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
  }
  int error = 0;
  // Blocks until the exec has been decided: 0 bytes means it succeeded and closed the pipe, while
  // an errno means it failed and the child must be reaped here.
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

// The timeout restarts with each byte, so it limits silence and not the whole line. On timeout or
// end of file the part read so far is returned. Reading one byte at a time leaves everything after
// the line feed in the pipe for the next call.
std::string ChildProcess::ReadLine(int timeoutMs) {
  std::string line;
  char c;
  for (;;) {
    pollfd p{fromChild, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0 || read(fromChild, &c, 1) != 1)
      return line;
    if (c == '\n')
      return line;
    line += c;
  }
}

bool ChildProcess::WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  return toChild >= 0 && write(toChild, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::CloseInput() {
  if (toChild >= 0)
    close(toChild);
  toChild = -1;
}

// This also reaps: once it has seen the child end, the status is only in exitStatus.
bool ChildProcess::Running() {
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

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (Running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return pid <= 0 ? exitStatus : -1;
}

// A child ended by SIGKILL gives 128 + 9 = 137, the value of KilledExitCode. A negative exitStatus
// means no status was ever collected.
int ChildProcess::ExitCode() {
  if (pid > 0) {
    while (waitpid(pid, &exitStatus, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
  if (exitStatus < 0)
    return -1;
  return WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : 128 + WTERMSIG(exitStatus);
}

int ChildProcess::Stop(std::chrono::milliseconds grace, int signal) {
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

void ChildProcess::Kill() {
  if (pid > 0)
    kill(pid, SIGKILL);
}

} // namespace zib::test
