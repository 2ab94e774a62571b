// xdg-open may run the browser or viewer in the foreground until the user closes it, so it is
// started through `setsid --fork`: setsid forks, its first process exits at once and is reaped
// here, and xdg-open runs on as an orphan that init reaps. No zombie of ours stays, and the
// calling thread (game or UI) is held only for the fork.
#include "platform/open_with_desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>
#include <vector>

extern char** environ;

namespace zib {
namespace {

// Starts argv[0] (searched on PATH) and reaps it. Returns false when it could not be started.
bool SpawnAndReap(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void OpenWithDesktop(const std::string& target) {
  if (SpawnAndReap({"setsid", "--fork", "--", "xdg-open", target}))
    return;
  // Without setsid, xdg-open itself is the child; waiting for it is the only way to reap it.
  SpawnAndReap({"xdg-open", target});
}

} // namespace

void OpenHttpsUrl(const std::string& address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() < scheme.size() || address.compare(0, scheme.size(), scheme) != 0)
    return;
  OpenWithDesktop(address);
}

void OpenLocalFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error || absolute.empty())
    return;
  OpenWithDesktop(absolute.string());
}

} // namespace zib
