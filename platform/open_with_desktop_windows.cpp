// The shell starts the browser or viewer and returns; nothing of ours is left to wait for.
#include "platform/open_with_desktop.h"

#include <windows.h>

#include <shellapi.h>

#include <string_view>

#include "platform/utf16_windows.h"

namespace zib {
namespace {

void ShellOpen(const wchar_t* target) {
  // Its result is ignored: when no program opens it, nothing is to be done.
  ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

void OpenHttpsUrl(const std::string& address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() < scheme.size() || address.compare(0, scheme.size(), scheme) != 0)
    return;
  ShellOpen(platform::WideFromUtf8(address).c_str());
}

void OpenLocalFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error || absolute.empty())
    return;
  ShellOpen(absolute.c_str());
}

} // namespace zib
