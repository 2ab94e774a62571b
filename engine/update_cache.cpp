#include "engine/update_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>

#include "engine/leading_number.h"

namespace zib {
namespace {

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

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here changes nothing that was written.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace

UpdateCache ReadUpdateCache(const std::filesystem::path& path) {
  UpdateCache cache;
  try {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
      // A CR before the LF belongs to the line end.
      if (!file.eof() && !line.empty() && line.back() == '\r')
        line.pop_back();
      ApplyCacheLine(line, cache);
    }
  } catch (const std::exception&) {
    // Whatever was read stands; the rest keeps its defaults.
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
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
      return;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(sibling.c_str(), path.c_str()) == 0)
      SyncFolder(path.parent_path());
  } catch (const std::exception&) {
    // Memory exhaustion while building the text: the previous file stays.
  }
}

} // namespace zib
