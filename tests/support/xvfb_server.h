#pragma once
// Test helper: a private Xvfb server on a display number of its own choosing, so parallel
// tests never collide.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"

namespace zib::test {

class XvfbServer {
public:
  // Starts the server and waits (up to 30 s) until it names its display. Empty on failure.
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0)
      return false;
    const bool started = process.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                        "1024x768x24", "-nolisten", "tcp", "-noreset"});
    close(fds[1]);
    std::string number;
    if (started) {
      pollfd p{fds[0], POLLIN, 0};
      char c = 0;
      while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    }
    close(fds[0]);
    if (number.empty())
      return false;
    name = ":" + number;
    return true;
  }
  const std::string& Display() const { return name; }
  ~XvfbServer() { process.Stop(); }

private:
  ChildProcess process;
  std::string name;
};

} // namespace zib::test
