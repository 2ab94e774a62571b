#pragma once
// iplug::IPlugAPPHost: the standalone shell. It creates the one plug-in instance, reads its
// settings, opens the MIDI ports and a duplex audio stream, shows the editor in a top-level
// window and runs the window's loop. Without an audio server or device it says so on the
// error stream and runs with the window alone.
// Thread: UI, but for the audio callback (the device's real-time thread).
#include <chrono>
#include <memory>
#include <string>

#include "framework/app/app_settings.h"
#include "framework/app/iplug_app.h"
#include "framework/app/message_box.h"
#include "framework/igraphics/x11_window.h"

class RtAudio;
class RtMidiIn;
class RtMidiOut;

namespace iplug {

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

private:
  bool TryAudioApi(int api, std::string& reason);
  // Starts the screenshot timer of a screenshot run and installs the accelerator.
  void OnMainWindowCreated();
  // On every round of the window's loop: the timed screenshot when it is due. Returns when it
  // wants the next round (steady-clock nanoseconds; IControl::NoDeadline: no wish).
  int64_t OnMainWindowIdle();
  // A message box owned by the main window, which keeps drawing but takes no input meanwhile.
  MessageBoxAnswer RunModal(const std::string& text, const char* caption, MessageBoxButtons buttons);
  // Thread: audio. No lock, no allocation.
  static int AudioCallback(void* output, void* input, unsigned int nFrames, double streamTime,
                           unsigned int status, void* user);

  std::unique_ptr<IPlugAPP> plug;
  AppSettings settings;
  std::unique_ptr<RtAudio> audio;
  std::unique_ptr<RtMidiIn> midiIn;
  std::unique_ptr<RtMidiOut> midiOut;
  igraphics::X11Window window;
  int nInputs = 0; // fixed while the stream runs
  int nOutputs = 0;
  unsigned sampleRate = 0;
  std::chrono::steady_clock::time_point screenshotDue{};
  bool screenshotPending = false;
};

// The standalone program's entry: returns the process exit code.
int AppMain(int argc, char** argv);

} // namespace iplug

// Written by the program: its name, which names the single-instance lock and the title of
// the window a second start brings to the front. Thread: UI.
const char* AppInstanceName();
