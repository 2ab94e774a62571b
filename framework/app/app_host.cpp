#include "framework/app/app_host.h"

#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>
#include <rtmidi/RtMidi.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "framework/app/single_instance.h"
#include "framework/igraphics/x11_error_trap.h"

namespace iplug {
namespace {

// Set by SIGINT, SIGTERM or SIGHUP: the program ends as if its window had been closed, so
// nothing the engine still holds is lost.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The main window's wake signal while its loop runs: signals land on any thread, so the
// handler wakes the loop itself.
std::atomic<zib::platform::WakeSignal*> stopWake{nullptr};
static_assert(std::atomic<zib::platform::WakeSignal*>::is_always_lock_free, "read in a signal handler");

void RequestStop(int) {
  stopRequested.store(true);
  if (zib::platform::WakeSignal* wake = stopWake.load())
    wake->Notify();
}

// ALSA reports every missing card on the error stream while devices are probed; the shell
// says in one line what it could not open instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

IPlugAPPHost::~IPlugAPPHost() {
  StopAudio();
  midiIn.reset();
  midiOut.reset();
  window.Close();
  plug->CloseEditor();
  plug.reset();
}

bool IPlugAPPHost::OpenWindow(std::string& message) {
  igraphics::IGraphics* ui = plug->OpenEditor();
  if (!ui) {
    message = "the plug-in has no editor";
    return false;
  }
  if (!window.Open(*ui, 0, plug->GetConfig().pluginName, message))
    return false;
  OnMainWindowCreated();
  return true;
}

void IPlugAPPHost::RunUntilClosed() {
  igraphics::IGraphics* ui = plug->GetUI();
  if (!ui)
    return;
  stopWake.store(&ui->GetWakeSignal());
  if (stopRequested.load()) // asked before the signal could be reached
    ui->GetWakeSignal().Notify();
  window.RunUntilClosed(
      [this] {
        plug->OnUIIdle();
        return OnMainWindowIdle();
      },
      &stopRequested);
  stopWake.store(nullptr);
}

bool IPlugAPPHost::StopRequested() { return stopRequested.load(); }

int AppMain(int argc, char** argv) {
  // The process is ours: an X error no trap takes is dropped rather than ending it, and traps
  // need not wait for the server's answers.
  igraphics::X11ErrorTrap::OwnProcessErrors();
  // A second start on this desktop shows the running window instead; its options are ignored.
  const SingleInstanceGuard guard(AppInstanceName());
  if (!guard.IsFirst()) {
    RaiseWindowTitled(AppInstanceName());
    return 0;
  }
  // Installed first: a request to end during start-up ends the loop before it begins.
  struct sigaction action {};
  action.sa_handler = &RequestStop;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    sigaction(sig, &action, nullptr);
  snd_lib_error_set_handler(&QuietAlsa); // the MIDI set-up probes ALSA's sequencer too
  return RunStandalone(argc, argv);
}

} // namespace iplug
