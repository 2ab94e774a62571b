#if defined(_WIN32)
// The standalone main window's procedure on Windows: its commands (menu and accelerators), the
// timed screenshot of a screenshot run and Save Screenshot with its messages.
// Thread: UI, all of it.
#include <windows.h>

#include <cstdio>
#include <ctime>

#include "framework/app/app_host.h"
#include "framework/app/main_window_ids.h"
#include "framework/app/screenshot_name.h"
#include "framework/app/window_capture.h"
#include "platform/open_with_desktop.h"
#include "platform/utf16_windows.h"

namespace iplug {

intptr_t IPlugAPPHost::OnMainWindowMessage(void* handle, unsigned message, uintptr_t wParam, intptr_t lParam,
                                           bool& handled) {
  HWND dialog = static_cast<HWND>(handle);
  handled = true;
  switch (message) {
  case WM_INITDIALOG:
    if (!OnMainWindowCreated(dialog)) {
      DestroyWindow(dialog);
      return FALSE;
    }
    return FALSE; // the editor has the focus
  case WM_TIMER:
    if (wParam != ZIB_TIMER_SCREENSHOT)
      break;
    KillTimer(dialog, ZIB_TIMER_SCREENSHOT);
    // What the editor has drawn so far is on the window before it is read back.
    window.Dispatch();
    // Silent either way: a screenshot run ends normally whether or not the file was written.
    CaptureMainWindow(screenshotPath);
    DestroyWindow(dialog);
    return 0;
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case ZIB_ID_SAVE_SCREENSHOT:
      SaveScreenshot();
      return 0;
    case ZIB_ID_PREFERENCES:
      ShowPreferences();
      return 0;
    case ZIB_ID_QUIT:
      DestroyWindow(dialog);
      return 0;
    case ZIB_ID_ABOUT: {
      const PluginConfig& config = plug->GetConfig();
      const int v = config.vendorVersion;
      char text[256];
      std::snprintf(text, sizeof text, "%s %d.%d.%d\n%s", config.pluginName, v >> 16, (v >> 8) & 0xFF,
                    v & 0xFF, config.makerName);
      RunModal(zib::platform::WideFromUtf8(text), L"About", MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    case ZIB_ID_READ_MANUAL:
      zib::OpenHttpsUrl(AppManualUrl());
      return 0;
    default:
      // The framework's debug commands (and a dialog's IDOK / IDCANCEL) do nothing here.
      return 0;
    }
  case WM_PRINTCLIENT:
    // The editor fills the client area from its origin.
    window.PrintInto(reinterpret_cast<void*>(wParam));
    return 0;
  case WM_ACTIVATE:
    if (LOWORD(wParam) != WA_INACTIVE && window.IsOpen())
      SetFocus(static_cast<HWND>(window.GetWindowHandle()));
    return 0;
  case WM_CLOSE:
    DestroyWindow(dialog);
    return 0;
  case WM_DESTROY:
    window.Close();
    plug->CloseEditor();
    mainWindow = nullptr;
    PostQuitMessage(0);
    return 0;
  default:
    break;
  }
  (void)lParam;
  handled = false;
  return 0;
}

bool IPlugAPPHost::CaptureMainWindow(const std::string& path) {
  return mainWindow && igraphics::CaptureWindowToPng(mainWindow, path);
}

void IPlugAPPHost::SaveScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  const std::string name =
      ScreenshotFileName(ScreenshotTemporaryFolder(), plug->GetConfig().productName, local);
  if (!name.empty() && CaptureMainWindow(name)) {
    char text[512];
    std::snprintf(text, sizeof text, "Screenshot saved to:\n%s\n\nOpen it?", name.c_str());
    if (RunModal(zib::platform::WideFromUtf8(text), L"Screenshot Saved", MB_YESNO | MB_ICONQUESTION) == IDYES)
      zib::OpenLocalFile(std::filesystem::path(std::u8string(name.begin(), name.end())));
  } else {
    RunModal(L"Failed to save screenshot", L"Error", MB_OK | MB_ICONERROR);
  }
}

} // namespace iplug
#endif
