// Where the save folder lies on Windows: %APPDATA%, else the user's temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "engine/save_file.h"
#include "platform/data_folder.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_os.h"

namespace {

using zib::test::ScopedEnv;

// On success GetTempPathW returns the length without the closing null, so the path takes exactly
// that many characters; on failure it returns 0 and the path is empty.
std::filesystem::path SystemTemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return std::filesystem::path(std::wstring(buffer, length));
}

TEST(SavePath, FollowsAppDataElseTheTemporaryFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> appData;
    std::filesystem::path base;
  };
  const std::filesystem::path temporary = SystemTemporaryFolder();
  const Case cases[] = {
      {"APPDATA", "C:\\Users\\x\\AppData\\Roaming", "C:\\Users\\x\\AppData\\Roaming"},
      {"trailing separator is not doubled", "C:\\Users\\x\\AppData\\Roaming\\",
       "C:\\Users\\x\\AppData\\Roaming"},
      {"empty APPDATA: the temporary folder", "", temporary},
      {"no APPDATA: the temporary folder", std::nullopt, temporary},
      {"relative APPDATA: the temporary folder", "Roaming", temporary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv appData("APPDATA", c.appData);
    // Normalising both sides evens out separators, which also hides a doubled one; the next check
    // looks for that in the raw path.
    EXPECT_EQ(zib::SavePath().lexically_normal(),
              (c.base / "Brimvale" / "Zib" / "zib-save.txt").lexically_normal());
    // The search starts at index 2, so the two backslashes that open a network path are not
    // counted as a doubled separator.
    EXPECT_EQ(zib::SavePath().wstring().find(L"\\\\", 2), std::wstring::npos) << zib::SavePath();
  }
}

TEST(SavePath, NoAppDataAndNoTemporaryFolderRaises) {
  zib::test::TempFolder scratch; // for a folder that does not exist
  const std::string missing = (scratch.path / "missing").string();
  // GetTempPathW tries TMP, TEMP and USERPROFILE in that order and does not check that the folder
  // exists. All three must name the missing folder, or a usable one further down would be found.
  ScopedEnv appData("APPDATA", std::nullopt), tmp("TMP", missing), temp("TEMP", missing),
      profile("USERPROFILE", missing);
  try {
    zib::SavePath();
    FAIL() << "a missing temporary folder was taken";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("temp_directory_path"), std::string::npos);
  }
}

} // namespace
