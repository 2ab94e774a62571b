#pragma once
// The POSIX side of the update suites' fixtures (included by update_test_support.h): the feed
// server as a child process, stand-in programs on PATH for the desktop opener.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace zib::test {

// The server's certificate names this address; curl here checks IP-address names too.
inline constexpr const char* FeedHost = "127.0.0.1";

// Without a CA file the system's own certificates decide, and they know no test CA.
inline bool DefaultPathAcceptsAnyCertificate() { return false; }

// feed_server.py as a child of this process, stopped with it.
class FeedServerProcess {
public:
  FeedServerProcess(const std::string& script, const std::filesystem::path& folder) {
    if (!process.Start({"python3", script, folder.string()}))
      throw std::runtime_error("cannot start python3");
  }
  bool Ended() { return !process.Running(); }

private:
  ChildProcess process;
};

// A folder of stand-in programs put first on PATH for the test's lifetime. Each records its
// arguments, one per line, into <name>.args in the folder.
class StandInPrograms {
public:
  // keepSystemPath false leaves only the stand-ins on PATH.
  explicit StandInPrograms(bool keepSystemPath = true) {
    const char* old = std::getenv("PATH");
    oldPath = old != nullptr ? old : "";
    const std::string path = folder.path.string() + (keepSystemPath && !oldPath.empty() ? ":" + oldPath : "");
    setenv("PATH", path.c_str(), 1);
  }
  ~StandInPrograms() { setenv("PATH", oldPath.c_str(), 1); }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A program that writes its arguments and ends; the record appears whole (renamed into place).
  void Add(const std::string& name) {
    const std::filesystem::path program = folder.path / name;
    const std::string record = (folder.path / (name + ".args")).string();
    WriteWholeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".tmp'\n/bin/mv '" + record +
                                ".tmp' '" + record + "'\n");
    chmod(program.c_str(), 0755);
  }
  bool Ran(const std::string& name) const { return std::filesystem::exists(folder.path / (name + ".args")); }
  std::vector<std::string> Arguments(const std::string& name) const {
    std::vector<std::string> args;
    std::istringstream record(ReadWholeFile(folder.path / (name + ".args")));
    std::string line;
    while (std::getline(record, line))
      args.push_back(line);
    return args;
  }

private:
  TempFolder folder;
  std::string oldPath;
};

// What the desktop opener was handed: the release page opener starts `setsid --fork -- xdg-open
// ADDRESS`, a stand-in setsid records it.
class OpenerRecord {
public:
  OpenerRecord() { programs.Add("setsid"); }
  bool Opened() const { return programs.Ran("setsid"); }
  std::string Address() const { return programs.Arguments("setsid").back(); }

private:
  StandInPrograms programs;
};

// True when this process has no child left, running or unreaped.
inline bool NoChildLeft() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace zib::test
