// What each Windows module file carries and needs: it imports nothing but the system's own DLLs
// (the C++ runtime, zlib, Cairo and libcurl are linked in), and its version resource names the
// product, the maker and the resource's own version, as Explorer and hosts read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/clap_test_host.h"
#include "tests/support/vst3_test_host.h"

namespace zib::test {
namespace {

struct ModuleFile {
  const char* what;
  const char* path;
};
const ModuleFile Modules[] = {{"VST3", ZIB_VST3_MODULE}, {"CLAP", ZIB_CLAP_MODULE}};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::filesystem::path SystemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::filesystem::path(std::wstring(folder, length));
}

TEST(WindowsModuleFiles, ImportOnlyTheSystemsOwnLibraries) {
  // The runtimes a MinGW build would otherwise need beside it.
  const char* const Runtimes[] = {"libstdc++", "libgcc",    "libwinpthread", "zlib",
                                  "libcairo",  "libpixman", "libpng",        "libcurl"};
  for (const ModuleFile& module : Modules) {
    SCOPED_TRACE(module.what);
    const std::vector<std::string> imports = PeFile(module.path).ImportedLibraries();
    ASSERT_FALSE(imports.empty()) << "no import table read from " << module.path;
    bool kernel = false;
    for (const std::string& name : imports) {
      const std::string lower = Lower(name);
      kernel = kernel || lower == "kernel32.dll";
      for (const char* runtime : Runtimes)
        EXPECT_EQ(lower.find(runtime), std::string::npos) << name;
      EXPECT_TRUE(std::filesystem::exists(SystemFolder() / name)) << name << " is not a system DLL";
    }
    EXPECT_TRUE(kernel) << "the table read has no KERNEL32.dll";
  }
}

// One text of the resource's U.S. English, Unicode string table.
std::wstring VersionText(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || !value || length == 0)
    return L"(missing)";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1); // without its terminator
}

TEST(WindowsModuleFiles, CarryTheVersionResource) {
  struct Text {
    const wchar_t* name;
    const wchar_t* value;
  };
  const Text texts[] = {{L"CompanyName", L"Brimvale"}, {L"FileDescription", L"Zib"},
                        {L"InternalName", L"Zib"},     {L"ProductName", L"Zib"},
                        {L"FileVersion", L"0.0.1"},    {L"ProductVersion", L"0.0.1"}};
  for (const ModuleFile& module : Modules) {
    SCOPED_TRACE(module.what);
    const std::wstring path = ModuleFilePath(module.path).make_preferred().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &fixed, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(numbers->dwSignature, 0xFEEF04BDu);
    // 0.0.1.0 in both fixed versions.
    EXPECT_EQ(numbers->dwFileVersionMS, 0x00000000u);
    EXPECT_EQ(numbers->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(numbers->dwProductVersionMS, 0x00000000u);
    EXPECT_EQ(numbers->dwProductVersionLS, 0x00010000u);
    EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_DLL));

    for (const Text& text : texts)
      EXPECT_EQ(VersionText(info, text.name), text.value) << std::filesystem::path(text.name).string();
  }
}

} // namespace
} // namespace zib::test
