#pragma once
// Test helper: points HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder for
// the engine's save folder and the shell's settings, and removes it afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zib::test {

class TempDataHome {
public:
  TempDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zib-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
      dir = pattern;
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  ~TempDataHome() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  const std::filesystem::path& Path() const { return dir; }

private:
  std::filesystem::path dir;
};

} // namespace zib::test
