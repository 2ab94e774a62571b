#if defined(_WIN32)
// The standalone shell on Windows: the entry point, the main window (a dialog from the
// program's resources with the editor as its child) and the message loop, which waits for a
// message, the editor's wake signal (a published frame) or the editor's next deadline.
// Thread: UI.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <rtaudio/RtAudio.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "framework/app/app_host.h"
#include "framework/app/main_window_ids.h"
#include "framework/app/single_instance.h"
#include "platform/utf16_windows.h"

namespace iplug {
namespace {

INT_PTR CALLBACK MainWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* host = reinterpret_cast<IPlugAPPHost*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!host)
    return FALSE;
  bool handled = false;
  const intptr_t result = host->OnMainWindowMessage(dialog, message, wParam, lParam, handled);
  if (!handled)
    return FALSE;
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return message == WM_INITDIALOG ? static_cast<INT_PTR>(result) : TRUE;
}

// Per-monitor DPI awareness where the system offers it (looked up: older systems lack it).
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
    if (FARPROC f = GetProcAddress(user, "SetProcessDpiAwarenessContext")) {
      // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
      if (reinterpret_cast<SetContext>(reinterpret_cast<void*>(f))(
              reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4))))
        return;
    }
    using SetAware = BOOL(WINAPI*)();
    if (FARPROC f = GetProcAddress(user, "SetProcessDPIAware"))
      reinterpret_cast<SetAware>(reinterpret_cast<void*>(f))();
  }
}

// The arguments as the system holds them (UTF-16), each converted to UTF-8.
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i)
      arguments.push_back(zib::platform::Utf8FromWide(wide[i]));
    LocalFree(wide);
  }
  return arguments;
}

} // namespace

IPlugAPPHost::~IPlugAPPHost() {
  StopAudio();
  midiIn.reset();
  midiOut.reset();
  window.Close();
  if (mainWindow)
    DestroyWindow(static_cast<HWND>(mainWindow));
  plug->CloseEditor();
  plug.reset();
}

bool IPlugAPPHost::OpenWindow(std::string& message) {
  BecomeDpiAware();
  HINSTANCE module = GetModuleHandleW(nullptr);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(ZIB_IDD_MAIN_WINDOW), nullptr, &MainWindowProc,
                                   reinterpret_cast<LPARAM>(this));
  if (!dialog || !window.IsOpen()) {
    if (message.empty())
      message = "cannot create the main window (error " + std::to_string(GetLastError()) + ")";
    if (dialog)
      DestroyWindow(dialog);
    return false;
  }
  return true;
}

bool IPlugAPPHost::OnMainWindowCreated(void* handle) {
  HWND dialog = static_cast<HWND>(handle);
  mainWindow = dialog;
  igraphics::IGraphics* ui = plug->OpenEditor();
  std::string error;
  if (!ui || !window.Open(*ui, dialog, error))
    return false;
  window.SetIdle([this] {
    plug->OnUIIdle();
    return igraphics::IControl::NoDeadline;
  });
  window.SetSizeListener([this](int width, int height) { FitMainWindow(width, height); });
  // The Debug menu goes; Save Screenshot stays reachable through its accelerator.
  if (HMENU bar = GetMenu(dialog)) {
    DeleteMenu(bar, 1, MF_BYPOSITION);
    DrawMenuBar(dialog);
  }
  FitMainWindow(ui->WindowWidth(), ui->WindowHeight());
  // Centred on the screen's work area.
  RECT frame{}, work{};
  GetWindowRect(dialog, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr, work.left + std::max(0L, (work.right - work.left - w) / 2),
               work.top + std::max(0L, (work.bottom - work.top - h) / 2), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(static_cast<HWND>(window.GetWindowHandle()));
  if (!screenshotPath.empty())
    SetTimer(dialog, ZIB_TIMER_SCREENSHOT, 500, nullptr);
  return true;
}

void IPlugAPPHost::FitMainWindow(int width, int height) {
  HWND dialog = static_cast<HWND>(mainWindow);
  if (!dialog)
    return;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), GetMenu(dialog) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps takes rows of the client area: grow by what is missing.
  RECT client{};
  GetClientRect(dialog, &client);
  if (client.bottom < height) {
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void IPlugAPPHost::RunUntilClosed() {
  HACCEL accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZIB_IDR_ACCELERATORS));
  while (mainWindow && window.IsOpen()) {
    window.Dispatch();
    HANDLE wake = window.WaitHandle();
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, &wake, window.MillisecondsToDeadline(), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT)
        return;
      HWND dialog = static_cast<HWND>(mainWindow);
      if (dialog && accelerators && TranslateAcceleratorW(dialog, accelerators, &msg))
        continue;
      // Keys the main window itself holds the focus for (after a box closed, say) are the editor's.
      if (dialog && msg.hwnd == dialog && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
          window.IsOpen())
        msg.hwnd = static_cast<HWND>(window.GetWindowHandle());
      if (dialog && IsDialogMessageW(dialog, &msg))
        continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

bool IPlugAPPHost::StopRequested() { return false; }

int IPlugAPPHost::RunModal(const std::wstring& text, const wchar_t* caption, unsigned type) {
  // The box runs its own message loop: meanwhile the editor wakes itself to go on drawing.
  window.SetSelfWaking(true);
  const int answer = MessageBoxW(static_cast<HWND>(mainWindow), text.c_str(), caption, type);
  window.SetSelfWaking(false);
  return answer;
}

int AppMain(int, char**) {
  // A second start shows the running window instead; its options are ignored.
  const SingleInstanceGuard guard(AppInstanceName());
  if (!guard.IsFirst()) {
    RaiseWindowTitled(AppInstanceName());
    return 0;
  }
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
  const std::vector<std::string> arguments = Utf8Arguments();
  std::vector<const char*> argv;
  for (const std::string& a : arguments)
    argv.push_back(a.c_str());
  return RunStandalone(static_cast<int>(argv.size()), argv.data());
}

} // namespace iplug
#endif
