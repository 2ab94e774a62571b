#pragma once
// Replacing a file whole, so that a reader sees either all of the old content or all of the
// new. Thread: any.
#include <filesystem>
#include <string_view>

namespace zib::platform {

// Writes bytes to temporary (truncating it), flushes it to disk, closes it and renames it over
// target, then flushes the folder so the rename survives a power cut. Returns true only when
// target was replaced; on failure target is untouched and temporary may remain.
bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                 std::string_view bytes);

} // namespace zib::platform
