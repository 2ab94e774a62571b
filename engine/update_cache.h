#pragma once
// The update cache "update.txt" beside the save file, shared by every engine of the user
// without a lock: it is only ever replaced whole, so a reader sees one whole file or another.
#include <cstdint>
#include <filesystem>
#include <string>

namespace zib {

// One reading of the file, owned by the thread that read it. Times are wall-clock seconds
// cut to 32 bits.
struct UpdateCache {
  int32_t lastCheck = 0;   // last successful fetch
  int32_t lastAttempt = 0; // when the last fetch began
  std::string version;     // of the last successful fetch
  std::string url;         // of the last successful fetch; empty when the feed gave none
};

// Missing file, missing keys, malformed lines: the defaults stand. Never throws for file
// trouble.
UpdateCache ReadUpdateCache(const std::filesystem::path& path);

// Writes the four lines to path + ".tmp" and renames it over path. On any failure the previous
// file stays as it was; nothing is reported.
void WriteUpdateCache(const std::filesystem::path& path, const UpdateCache& cache);

} // namespace zib
