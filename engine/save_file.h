#pragma once
// The shared save file "zib-save.txt": where it lies, its text and how it is read and written.
// These functions keep no state; each opens, works and closes within the call. Callers hold the
// save lock (save_lock.h) around every read and write. Thread: whichever holds the lock.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/persistent_values.h"

namespace zib {

inline constexpr std::string_view SaveFileHeader = "# Zib virtual pet - Brimvale";

// Key texts by save key index; one table for the reader and the writer.
inline constexpr std::array<std::string_view, SaveKeyCount> SaveKeyNames = {
    "first_boot",
    "millenia",
    "time_format",
    "xp",
    "level",
    "brightness",
    "sensitivity",
    "hardcore",
    "hardcore_countdown_total",
    "xp_from",
    "progress_epoch",
    "skin",
    "unlocks",
    "stat_total_seconds",
    "stat_today_seconds",
    "stat_day",
    "stat_longest_session",
    "stat_streak",
    "stat_streak_day",
    "stat_best_streak",
    "high_neko_invader",
    "high_fishy_blox",
    "high_long_cat",
};

// Our own file is a few hundred bytes; past this much the rest of a file is not ours and is
// ignored, so a huge file cannot stall the game thread or exhaust memory.
inline constexpr size_t SaveFileReadLimit = 1 << 20;

// The user data folder joined with Brimvale/Zib/zib-save.txt, computed anew at every call.
// Raises std::filesystem::filesystem_error when no data folder can be had.
std::filesystem::path SavePath();

// zib-save.lock and zib-save.txt.tmp beside the save file (for the temporary file: beside
// the file a link at the save path leads to).
std::filesystem::path LockPathFor(const std::filesystem::path& savePath);
std::filesystem::path TemporaryPathFor(const std::filesystem::path& savePath);

// The file's text for values: the header and one key=value line per key, lines ending CR LF.
std::string ComposeSaveText(const PersistentValues& values);

// Fills values from a file's text (every value not given is 0). Malformed lines are skipped.
void ParseSaveText(std::string_view text, PersistentValues& values);

// Fills values from the file; false (all values 0) when it cannot be opened.
bool LoadSave(const std::filesystem::path& savePath, PersistentValues& values);

// Writes values through the temporary sibling; true only when the save file was replaced.
// When the save file is a symbolic link (a chain of them, relative or absolute), the file at
// its end is replaced through a temporary sibling in that file's own folder, and the link
// stays as it is; the lock stays beside the link. A dangling link gets its target made when
// the target's folder exists; when that folder is missing too (a synced drive not mounted,
// say), nothing is written, no folder is made there and the write fails, to be tried again.
// A loop of links fails the write.
bool WriteSave(const std::filesystem::path& savePath, const PersistentValues& values);

} // namespace zib
