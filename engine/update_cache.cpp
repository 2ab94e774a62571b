#include "engine/update_cache.h"

#include <string_view>

#include "engine/leading_number.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace zib {
namespace {

// A file we wrote is four short lines (version and url come from a feed of at most 16384
// bytes); anything beyond this is not ours and is left unread.
constexpr size_t UpdateCacheReadLimit = 1 << 20;

void ApplyCacheLine(std::string_view line, UpdateCache& cache) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return;
  const std::string_view key = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  if (key == "last_check")
    cache.lastCheck = ReadLeadingInt32(value);
  else if (key == "last_attempt")
    cache.lastAttempt = ReadLeadingInt32(value);
  else if (key == "version")
    cache.version = value;
  else if (key == "url")
    cache.url = value;
}

} // namespace

UpdateCache ReadUpdateCache(const std::filesystem::path& path) {
  UpdateCache cache;
  try {
    std::string text;
    bool truncated = false;
    // Only a regular file is read: a pipe or device at the path must not hold the thread.
    if (!platform::ReadRegularFile(path, UpdateCacheReadLimit, text, truncated))
      return cache;
    std::string_view rest = text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      if (end != std::string_view::npos && line.ends_with('\r'))
        line.remove_suffix(1); // a CR before the LF belongs to the line end
      ApplyCacheLine(line, cache);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  } catch (const std::exception&) {
    // Memory exhaustion: whatever was read stands, the rest keeps its defaults.
  }
  return cache;
}

void WriteUpdateCache(const std::filesystem::path& path, const UpdateCache& cache) {
  try {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::filesystem::path sibling = path;
    sibling += ".tmp";
    const std::string text = "last_check=" + std::to_string(cache.lastCheck) + "\r\n" +
                             "last_attempt=" + std::to_string(cache.lastAttempt) + "\r\n" +
                             "version=" + cache.version + "\r\n" + "url=" + cache.url + "\r\n";
    // On failure the previous file stays; a sibling left behind is truncated next time.
    platform::ReplaceFile(path, sibling, text);
  } catch (const std::exception&) {
    // Memory exhaustion while building the text: the previous file stays.
  }
}

} // namespace zib
