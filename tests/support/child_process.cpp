// What both systems' ChildProcess share; Launch is in child_process_posix.cpp and
// child_process_windows.cpp.
#include "tests/support/child_process.h"

namespace zib::test {

bool ChildProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         int /*keepFd*/, const std::string& outputFile) {
  return Launch(args, env, outputFile, false);
}

bool ChildProcess::StartWithPipes(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return Launch(args, env, "", true);
}

} // namespace zib::test
