#pragma once
// iplug::IPlugAPPHost: the standalone shell. It creates the one plug-in instance, reads its
// settings, opens the MIDI ports and a duplex audio stream, shows the editor in a top-level
// window and runs the window's loop. Without an audio server or device it says so on the
// error stream and runs with the window alone. The devices are the same code on every system
// (app_host_io.cpp); the window and the entry point are each system's own (app_host.cpp with
// X11, app_host_windows.cpp with Win32).
// Thread: UI, but for the audio callback (the device's real-time thread).
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/app/app_settings.h"
#include "framework/app/iplug_app.h"
#if defined(_WIN32)
#include "framework/igraphics/win32_window.h"
#else
#include "framework/app/message_box.h"
#include "framework/igraphics/x11_window.h"
#endif

class RtAudio;
class RtMidiIn;
class RtMidiOut;

namespace iplug {

// An audio back end the shell can open: RtAudio's API number, the settings' key, a label.
struct AudioApiChoice {
  int api;
  const char* key;
  const char* label;
};
// This system's back ends in the order "auto" tries them.
std::span<const AudioApiChoice> AudioApiChoices();

class IPlugAPPHost {
public:
  // Creates the plug-in through CreatePlugin; its failure propagates as an exception.
  IPlugAPPHost();
  // Stops audio, closes the ports and the editor, then destroys the plug-in.
  ~IPlugAPPHost();
  IPlugAPPHost(const IPlugAPPHost&) = delete;
  IPlugAPPHost& operator=(const IPlugAPPHost&) = delete;

  // Set by the entry point only. I/O is off when noIO is true or screenshotPath is not
  // empty: then no audio back end, stream or MIDI port is opened and both report success.
  bool noIO = false;
  std::string screenshotPath;
  bool IsIOOff() const { return noIO || !screenshotPath.empty(); }

  IPlugAPP& GetPlug() const { return *plug; }
  void LoadSettings();
  const AppSettings& GetSettings() const { return settings; }

  // Each returns false with the reason in `message`; the program goes on without it.
  bool OpenMidi(std::string& message);
  bool StartAudio(std::string& message);
  void StopAudio();

  // Opens the editor in a top-level window titled with the plug-in's name.
  bool OpenWindow(std::string& message);
  // Runs the window until the user closes it or the process is asked to end (SIGINT,
  // SIGTERM, SIGHUP), which then ends normally.
  void RunUntilClosed();
  // The process was asked to end (SIGINT, SIGTERM, SIGHUP).
  static bool StopRequested();

  // The main window's commands (main_window_commands.cpp).
  // Save Screenshot: the window into the temporary folder, then the question whether to open it.
  void SaveScreenshot();
  // The main window's client area as a PNG file.
  bool CaptureMainWindow(const std::string& path);

#if defined(_WIN32)
  // The main window (a dialog from the program's resources) and its procedure's work
  // (app_host_windows.cpp, main_window_windows.cpp).
  void* GetMainWindow() const { return mainWindow; }
  intptr_t OnMainWindowMessage(void* dialog, unsigned message, uintptr_t wParam, intptr_t lParam,
                               bool& handled);
  // The framework's preferences dialog: driver, devices, rate, buffer size and MIDI ports,
  // saved to the settings file; the devices restart when it is confirmed.
  void ShowPreferences();
  // Settings the preferences dialog chose: saved, and the devices opened anew with them.
  void ApplySettings(const AppSettings& chosen);
#endif

private:
  bool TryAudioApi(int api, std::string& reason);
#if defined(_WIN32)
  // The window is up: the editor inside it, the Debug menu gone, the screenshot timer started.
  bool OnMainWindowCreated(void* dialog);
  // The editor asked for another size: the main window's client area follows.
  void FitMainWindow(int width, int height);
  // A message box owned by the main window; the editor goes on drawing the game meanwhile.
  int RunModal(const std::wstring& text, const wchar_t* caption, unsigned type);
#else
  // Starts the screenshot timer of a screenshot run and installs the accelerator.
  void OnMainWindowCreated();
  // On every round of the window's loop: the timed screenshot when it is due. Returns when it
  // wants the next round (steady-clock nanoseconds; IControl::NoDeadline: no wish).
  int64_t OnMainWindowIdle();
  // A message box owned by the main window, which keeps drawing but takes no input meanwhile.
  MessageBoxAnswer RunModal(const std::string& text, const char* caption, MessageBoxButtons buttons);
#endif
  // Thread: audio. No lock, no allocation.
  static int AudioCallback(void* output, void* input, unsigned int nFrames, double streamTime,
                           unsigned int status, void* user);

  std::unique_ptr<IPlugAPP> plug;
  AppSettings settings;
  std::unique_ptr<RtAudio> audio;
  std::unique_ptr<RtMidiIn> midiIn;
  std::unique_ptr<RtMidiOut> midiOut;
#if defined(_WIN32)
  igraphics::Win32Window window;
  void* mainWindow = nullptr; // the dialog; null once destroyed
#else
  igraphics::X11Window window;
#endif
  int nInputs = 0; // fixed while the stream runs
  int nOutputs = 0;
  unsigned sampleRate = 0;
  std::chrono::steady_clock::time_point screenshotDue{};
  bool screenshotPending = false;
};

// The standalone program's entry: returns the process exit code.
int AppMain(int argc, char** argv);
// What every system's entry runs once it is the only instance: the host created, the command
// line (argv[1] on, UTF-8) read, the devices and the window opened, the loop run. The exit code;
// a standard exception from any of it is "Fatal exception: %s\n" and 1.
int RunStandalone(int argc, const char* const* argv);

} // namespace iplug

// Written by the program: its name, which names the single-instance lock and the title of
// the window a second start brings to the front. Thread: UI.
const char* AppInstanceName();
// Written by the program: the address the Help menu's Read Manual opens (https).
const char* AppManualUrl();
