#pragma once
// Handing an address or a file to the desktop's default program (xdg-open; on Windows
// ShellExecuteW "open", the address converted to UTF-16).
// Thread: any. Each call returns once the opener is started; it never waits for the browser
// or viewer, never goes through a shell, and leaves no child process of ours behind.
#include <filesystem>
#include <string>

namespace zib {

// Opens the address in the default browser when it begins with "https://" (lower case, byte
// for byte); anything else is dropped. The bytes reach xdg-open unchanged (UTF-8).
void OpenHttpsUrl(const std::string& address);

// Opens a local file in the desktop's program for its type. A relative path is made absolute
// first, so that a name beginning with "-" can never read as an option.
void OpenLocalFile(const std::filesystem::path& file);

} // namespace zib
