#pragma once
// Where the Save Screenshot command writes: "<temporary folder><product>_screenshot_<local
// time as %Y%m%d_%H%M%S>.png". Thread: any.
#include <ctime>
#include <string>

namespace iplug {

// $TMPDIR when it is an absolute path of at most 259 characters, else "/tmp"; always with a
// trailing '/'. On Windows the folder GetTempPathW reports, with its trailing separator.
std::string ScreenshotTemporaryFolder();

// The file name for a temporary folder (ending in '/'), a product name and a local time.
// Two commands within one second give the same name, and the later file replaces the first.
std::string ScreenshotFileName(const std::string& temporaryFolder, const char* productName,
                               const std::tm& localTime);

} // namespace iplug
