// Prints the texts of a top-level window's controls, one line per line of text, in the order
// the window holds them: what a test on this machine's side cannot read from the X server.
//   window_texts.exe TITLE
// Exit status 0 when a window titled exactly TITLE exists, 1 otherwise.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

BOOL CALLBACK PrintText(HWND control, LPARAM) {
  wchar_t text[1024];
  const int length = GetWindowTextW(control, text, 1024);
  std::string line;
  for (char c : Utf8(std::wstring(text, static_cast<size_t>(length)))) {
    if (c == '\r')
      continue;
    if (c == '\n') {
      std::printf("%s\n", line.c_str());
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty())
    std::printf("%s\n", line.c_str());
  return TRUE;
}

} // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) {
    std::fprintf(stderr, "usage: window_texts TITLE\n");
    return 2;
  }
  const HWND window = FindWindowW(nullptr, argv[1]);
  if (!window)
    return 1;
  EnumChildWindows(window, &PrintText, 0);
  return 0;
}
