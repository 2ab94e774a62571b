// Prints the texts of a top-level window's controls, one line per line of text, in the order
// the window holds them: what a test on this machine's side cannot read from the X server.
//   window_texts.exe TITLE
//   window_texts.exe --lists TITLE   each drop-down list instead, a line each:
//                                    ID<tab>SELECTED<tab>ITEM<tab>ITEM...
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

std::string ListItem(HWND box, LRESULT index) {
  const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (index < 0 || length == CB_ERR)
    return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Utf8(text);
}

BOOL CALLBACK PrintList(HWND control, LPARAM) {
  wchar_t className[64];
  if (!GetClassNameW(control, className, 64) || lstrcmpiW(className, L"ComboBox") != 0)
    return TRUE;
  std::string line = std::to_string(GetDlgCtrlID(control)) + "\t" +
                     ListItem(control, SendMessageW(control, CB_GETCURSEL, 0, 0));
  const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    line += "\t" + ListItem(control, i);
  std::printf("%s\n", line.c_str());
  return TRUE;
}

} // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const bool lists = argv && argc == 3 && lstrcmpW(argv[1], L"--lists") == 0;
  if (!argv || (argc != 2 && !lists)) {
    std::fprintf(stderr, "usage: window_texts [--lists] TITLE\n");
    return 2;
  }
  const HWND window = FindWindowW(nullptr, argv[argc - 1]);
  if (!window)
    return 1;
  EnumChildWindows(window, lists ? &PrintList : &PrintText, 0);
  return 0;
}
