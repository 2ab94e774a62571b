/*
 * Trims a truncated read back to its last whole line.
 */
#include "platform/file_read.h"

namespace zib::platform {

bool ReadRegularFileLines(const std::filesystem::path& path, size_t limit, std::string& out) {
  bool truncated = false;
  if (!ReadRegularFile(path, limit, out, truncated))
    return false;
  if (truncated) {
    // "ab\ncd" keeps "ab\n"; with no line break at all, out ends up empty.
    const size_t lastBreak = out.rfind('\n');
    out.erase(lastBreak == std::string::npos ? 0 : lastBreak + 1);
  }
  return true;
}

} // namespace zib::platform
