/*
 * Scans the arguments once from the left, stepping over the path after a screenshot option so that
 * it is not taken for an option itself.
 */
#include "framework/app/command_line.h"

#include <cstring>

namespace iplug {

AppCommandLine ParseAppCommandLine(int argc, const char* const* argv) {
  AppCommandLine result;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) {
      if (i + 1 < argc)
        result.screenshotPath = argv[++i];
    } else if (std::strcmp(argv[i], "--no-io") == 0) {
      result.noIO = true;
    }
  }
  if (!result.screenshotPath.empty())
    result.noIO = true;
  return result;
}

} // namespace iplug
