#pragma once
// Reading a small file whole without trusting what lies at the path. Thread: any.
#include <cstddef>
#include <filesystem>
#include <string>

namespace zib::platform {

// Reads at most limit bytes of the regular file at path into out. Returns false when the path
// cannot be opened or is not a regular file (a pipe or a device would block or never end).
// truncated tells whether the file held more than limit bytes.
bool ReadRegularFile(const std::filesystem::path& path, size_t limit, std::string& out, bool& truncated);

// As ReadRegularFile, for text read line by line: when the file is longer than limit, the line
// the limit cuts is dropped, so no shortened line is ever taken for one of the file's lines.
bool ReadRegularFileLines(const std::filesystem::path& path, size_t limit, std::string& out);

} // namespace zib::platform
