#pragma once
// Where per-user files live. Thread: any; nothing here caches, every call looks again.
#include <filesystem>

namespace zib::platform {

// The per-user application-data folder: $XDG_DATA_HOME, else $HOME/.local/share, else the home
// folder from the user database joined with .local/share; on Windows %APPDATA%. When no such
// folder can be found, the per-user temporary folder. Raises std::filesystem::filesystem_error
// "temp_directory_path" when that cannot be had either.
std::filesystem::path UserDataFolder();

// A folder of this user's own under $TMPDIR or /tmp, created with mode 0700. Refused (raises
// "temp_directory_path") when it is not a real folder or another user owns it. On Windows the
// user's temporary folder itself (GetTempPath2W, else GetTempPathW), which is the user's own;
// refused when it is not an existing folder.
std::filesystem::path PerUserTemporaryFolder();

} // namespace zib::platform
