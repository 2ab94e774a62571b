// The standalone main window's own commands: the timed screenshot of a screenshot run and
// Save Screenshot (Ctrl+Shift+S) with its messages.
// Thread: UI, all of it.
#include <cstdio>
#include <ctime>

#include "framework/app/app_host.h"
#include "framework/app/message_box.h"
#include "framework/app/screenshot_name.h"
#include "framework/app/window_capture.h"
#include "platform/open_with_desktop.h"

namespace iplug {

namespace {
constexpr int KeyS = 'S';
constexpr auto ScreenshotDelay = std::chrono::milliseconds(500);
} // namespace

void IPlugAPPHost::OnMainWindowCreated() {
  if (!screenshotPath.empty()) {
    screenshotDue = std::chrono::steady_clock::now() + ScreenshotDelay;
    screenshotPending = true;
  }
  // The window's accelerator, ahead of the editor's keys.
  window.SetKeyFilter([this](const IKeyPress& key) {
    if (key.VK == KeyS && key.C && key.S && !key.A) {
      SaveScreenshot();
      return true;
    }
    return false;
  });
}

int64_t IPlugAPPHost::OnMainWindowIdle() {
  if (!screenshotPending)
    return igraphics::IControl::NoDeadline;
  if (std::chrono::steady_clock::now() < screenshotDue)
    return std::chrono::duration_cast<std::chrono::nanoseconds>(screenshotDue.time_since_epoch()).count();
  screenshotPending = false;
  // What the editor has drawn so far reaches the server before it is read back.
  window.PumpEvents();
  window.Tick();
  // Silent either way: a screenshot run ends normally whether or not the file was written.
  CaptureMainWindow(screenshotPath);
  window.RequestClose();
  return igraphics::IControl::NoDeadline;
}

bool IPlugAPPHost::CaptureMainWindow(const std::string& path) {
  if (!window.IsOpen())
    return false;
  return igraphics::CaptureWindowToPng(window.GetDisplay(), window.GetWindowId(), path);
}

void IPlugAPPHost::SaveScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name =
      ScreenshotFileName(ScreenshotTemporaryFolder(), plug->GetConfig().productName, local);
  if (!name.empty() && CaptureMainWindow(name)) {
    char text[512];
    std::snprintf(text, sizeof text, "Screenshot saved to:\n%s\n\nOpen it?", name.c_str());
    if (RunModal(text, "Screenshot Saved", MessageBoxButtons::YesNo) == MessageBoxAnswer::Yes)
      zib::OpenLocalFile(name);
  } else {
    RunModal("Failed to save screenshot", "Error", MessageBoxButtons::Ok);
  }
}

MessageBoxAnswer IPlugAPPHost::RunModal(const std::string& text, const char* caption,
                                        MessageBoxButtons buttons) {
  // The main window goes on drawing the game while the box is up but takes no input.
  window.SetInputEnabled(false);
  const MessageBoxAnswer answer = ShowMessageBox(window.GetWindowId(), text, caption, buttons, [this] {
    window.PumpEvents();
    window.Tick();
    plug->OnUIIdle();
    return window.IsOpen() && window.GetWindowId() != 0 && !StopRequested();
  });
  window.SetInputEnabled(true);
  return answer;
}

} // namespace iplug
