#pragma once
// Writing a file whole. ReplaceFile is atomic: a reader sees either all of the old content or
// all of the new. WriteWholeFile writes in place, for files nobody reads while they are being
// written. Neither waits on what lies at a path: only regular files are written. Thread: any.
#include <filesystem>
#include <string_view>

namespace zib::platform {

// Writes bytes to a new file at temporary (whatever stood there is removed first, a folder
// excepted), flushes it to disk, closes it and renames it over target, then flushes the folder
// so the rename survives a power cut. Returns true only when target was replaced; on failure
// target is untouched and temporary may remain.
bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                 std::string_view bytes);

// Writes bytes to the regular file at path, made when missing, else emptied first; links are
// followed. False when anything but a regular file lies there (it is left alone) or the write
// or close fails (the broken file is removed then).
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace zib::platform
