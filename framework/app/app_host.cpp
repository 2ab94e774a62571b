#include "framework/app/app_host.h"

#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>
#include <rtmidi/RtMidi.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "framework/app/command_line.h"
#include "framework/app/single_instance.h"

namespace iplug {
namespace {

struct ApiName {
  RtAudio::Api api;
  const char* key;
  const char* label;
};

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

constexpr ApiName AudioApis[] = {
    {RtAudio::UNIX_JACK, "jack", "JACK"},
    {RtAudio::LINUX_PULSE, "pulse", "PulseAudio"},
    {RtAudio::LINUX_ALSA, "alsa", "ALSA"},
};

// The index of the device called `name`, or `fallback` when no name is given or none matches.
unsigned FindDevice(RtAudio& rt, const std::string& name, unsigned fallback) {
  if (name.empty())
    return fallback;
  const unsigned count = rt.getDeviceCount();
  for (unsigned i = 0; i < count; ++i) {
    if (rt.getDeviceInfo(i).name == name)
      return i;
  }
  return fallback;
}

template <typename Port>
bool OpenPortNamed(Port& port, const std::string& name, const std::string& clientName) {
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i) {
    if (port.getPortName(i) == name) {
      port.openPort(i, clientName);
      return true;
    }
  }
  return false;
}

} // namespace

IPlugAPPHost::IPlugAPPHost() {
  plug.reset(CreatePlugin(this));
  if (!plug)
    throw std::runtime_error("cannot create the plug-in instance");
}

IPlugAPPHost::~IPlugAPPHost() {
  StopAudio();
  midiIn.reset();
  midiOut.reset();
  window.Close();
  plug->CloseEditor();
  plug.reset();
}

void IPlugAPPHost::LoadSettings() {
  const std::string path = AppSettingsPath(plug->GetConfig().productName);
  settings = path.empty() ? AppSettings() : ReadAppSettings(path);
}

bool IPlugAPPHost::OpenMidi(std::string& message) {
  if (IsIOOff())
    return true;
  const std::string client = plug->GetConfig().productName;
  try {
    if (!settings.midiInput.empty()) {
      midiIn = std::make_unique<RtMidiIn>();
      if (!OpenPortNamed(*midiIn, settings.midiInput, client + " input")) {
        midiIn.reset();
        message = "MIDI input \"" + settings.midiInput + "\" not found";
        return false;
      }
    }
    if (!settings.midiOutput.empty()) {
      midiOut = std::make_unique<RtMidiOut>();
      if (!OpenPortNamed(*midiOut, settings.midiOutput, client + " output")) {
        midiOut.reset();
        message = "MIDI output \"" + settings.midiOutput + "\" not found";
        return false;
      }
    }
  } catch (const RtMidiError& e) {
    midiIn.reset();
    midiOut.reset();
    message = "MIDI: " + e.getMessage();
    return false;
  }
  return true;
}

bool IPlugAPPHost::StartAudio(std::string& message) {
  StopAudio();
  if (IsIOOff())
    return true;
  snd_lib_error_set_handler(&QuietAlsa);
  std::vector<RtAudio::Api> compiled;
  RtAudio::getCompiledApi(compiled);
  std::string reasons;
  for (const ApiName& a : AudioApis) {
    if (settings.audioApi != "auto" && settings.audioApi != a.key)
      continue;
    std::string reason;
    if (std::find(compiled.begin(), compiled.end(), a.api) == compiled.end())
      reason = "not built in";
    else if (TryAudioApi(a.api, reason))
      return true;
    reasons += std::string(reasons.empty() ? "" : "; ") + a.label + ": " + reason;
  }
  message = "no audio device could be opened (" + reasons + ")";
  return false;
}

bool IPlugAPPHost::TryAudioApi(int apiValue, std::string& reason) {
  try {
    auto rt = std::make_unique<RtAudio>(static_cast<RtAudio::Api>(apiValue));
    rt->showWarnings(false);
    if (rt->getDeviceCount() == 0) {
      reason = "no devices";
      return false;
    }
    const unsigned outId = FindDevice(*rt, settings.outputDevice, rt->getDefaultOutputDevice());
    const unsigned inId = FindDevice(*rt, settings.inputDevice, rt->getDefaultInputDevice());
    const RtAudio::DeviceInfo outInfo = rt->getDeviceInfo(outId);
    const RtAudio::DeviceInfo inInfo = rt->getDeviceInfo(inId);
    const int outs = std::min<int>(IPlugProcessor::MaxChannels, static_cast<int>(outInfo.outputChannels));
    const int ins = std::min<int>(IPlugProcessor::MaxChannels, static_cast<int>(inInfo.inputChannels));
    if (outs <= 0) {
      reason = "no output device";
      return false;
    }
    unsigned rate = settings.sampleRate;
    const auto& rates = outInfo.sampleRates;
    if (!rates.empty() && std::find(rates.begin(), rates.end(), rate) == rates.end())
      rate = outInfo.preferredSampleRate ? outInfo.preferredSampleRate : rates.front();

    RtAudio::StreamParameters outParams;
    outParams.deviceId = outId;
    outParams.nChannels = static_cast<unsigned>(outs);
    RtAudio::StreamParameters inParams;
    inParams.deviceId = inId;
    inParams.nChannels = static_cast<unsigned>(ins);
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_NONINTERLEAVED;
    options.streamName = plug->GetConfig().productName;
    unsigned frames = settings.bufferFrames;
    nInputs = ins;
    nOutputs = outs;
    rt->openStream(&outParams, ins > 0 ? &inParams : nullptr, RTAUDIO_FLOAT32, rate, &frames,
                   &IPlugAPPHost::AudioCallback, this, &options);
    sampleRate = rt->getStreamSampleRate();
    plug->SetChannelConnections(nInputs, nOutputs);
    plug->Reset(sampleRate);
    rt->startStream();
    audio = std::move(rt);
    return true;
  } catch (const RtAudioError& e) {
    reason = e.getMessage();
    if (reason.empty())
      reason = "cannot open a stream";
    return false;
  }
}

void IPlugAPPHost::StopAudio() {
  if (!audio)
    return;
  try {
    if (audio->isStreamRunning())
      audio->stopStream();
    if (audio->isStreamOpen())
      audio->closeStream();
  } catch (const RtAudioError&) {
    // The stream is going away either way.
  }
  audio.reset();
}

int IPlugAPPHost::AudioCallback(void* output, void* input, unsigned int nFrames, double, unsigned int,
                                void* user) {
  auto* host = static_cast<IPlugAPPHost*>(user);
  // Non-interleaved 32-bit floats, the devices' own format (JACK's in particular), so RtAudio
  // converts nothing: channel c starts c * nFrames samples into the buffer.
  float* ins[IPlugProcessor::MaxChannels] = {};
  float* outs[IPlugProcessor::MaxChannels] = {};
  const int nIn = input ? host->nInputs : 0;
  for (int c = 0; c < nIn; ++c)
    ins[c] = static_cast<float*>(input) + static_cast<size_t>(c) * nFrames;
  for (int c = 0; c < host->nOutputs; ++c)
    outs[c] = static_cast<float*>(output) + static_cast<size_t>(c) * nFrames;
  host->plug->ProcessFloat(ins, nIn, outs, host->nOutputs, static_cast<int>(nFrames));
  return 0;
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
  try {
    IPlugAPPHost host;
    const AppCommandLine options = ParseAppCommandLine(argc, argv);
    host.noIO = options.noIO;
    host.screenshotPath = options.screenshotPath;
    host.LoadSettings();
    std::string message;
    if (!host.OpenMidi(message))
      std::fprintf(stderr, "%s: %s; running without MIDI\n", host.GetPlug().GetConfig().productName,
                   message.c_str());
    if (!host.StartAudio(message))
      std::fprintf(stderr, "%s: %s; running without audio\n", host.GetPlug().GetConfig().productName,
                   message.c_str());
    if (!host.OpenWindow(message)) {
      std::fprintf(stderr, "%s: %s\n", host.GetPlug().GetConfig().productName, message.c_str());
      return 1;
    }
    host.RunUntilClosed();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Fatal exception: %s\n", e.what());
    return 1;
  }
}

} // namespace iplug
