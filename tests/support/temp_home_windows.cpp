// TempFolder and TempHome on Windows: a fresh folder under the user's temporary folder, and the
// profile with APPDATA (the save folder's base) and LOCALAPPDATA below it.
#include "tests/support/temp_home.h"

#include <random>
#include <stdexcept>

#include "tests/support/test_os.h"

namespace zib::test {

namespace {
constexpr const char* HomeVariables[3] = {"USERPROFILE", "APPDATA", "LOCALAPPDATA"};
}

TempFolder::TempFolder() {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = std::filesystem::temp_directory_path() / ("zib-test-" + std::to_string(device() % 1000000000u));
    if (std::filesystem::create_directory(path))
      return;
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempHome::TempHome() {
  for (int i = 0; i < 3; ++i)
    if (const char* value = std::getenv(HomeVariables[i]))
      saved[i] = value;
  SetEnv("USERPROFILE", Root().string());
  SetEnv("LOCALAPPDATA", (Root() / "config").string());
  PointDataHome(Root() / "data");
}

TempHome::~TempHome() {
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      SetEnv(HomeVariables[i], *saved[i]);
    else
      UnsetEnv(HomeVariables[i]);
  }
}

void TempHome::PointDataHome(const std::filesystem::path& folder) {
  dataHome = folder;
  SetEnv("APPDATA", dataHome.string());
}

// The file index takes the place of the inode: a rename brings a new one.
std::string TempHome::SaveFileIdentity() const {
  HANDLE file = CreateFileW(SaveFile().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return "missing";
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL got = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!got)
    return "missing";
  return std::to_string(info.nFileIndexHigh) + "." + std::to_string(info.nFileIndexLow) + ":" +
         std::to_string(info.ftLastWriteTime.dwHighDateTime) + "." +
         std::to_string(info.ftLastWriteTime.dwLowDateTime) + ":" + std::to_string(info.nFileSizeLow);
}

} // namespace zib::test
