// The standalone shell's devices, the same on every system: the plug-in instance, its
// settings, the MIDI ports and the duplex audio stream through RtAudio and RtMidi.
// Thread: UI, but for the audio callback (the device's real-time thread).
#include "framework/app/app_host.h"
#include "framework/app/command_line.h"

#if !defined(_WIN32)
#include <alsa/asoundlib.h>
#endif
#include <rtaudio/RtAudio.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace iplug {
namespace {

// The back ends "auto" tries, in this order; the settings name one by its key.
#if defined(_WIN32)
constexpr AudioApiChoice AudioApis[] = {
    {RtAudio::WINDOWS_DS, "directsound", "DirectSound"},
    {RtAudio::WINDOWS_WASAPI, "wasapi", "WASAPI"},
};
#else
// ALSA reports every missing card on the error stream while devices are probed; the shell
// says in one line what it could not open instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

constexpr AudioApiChoice AudioApis[] = {
    {RtAudio::UNIX_JACK, "jack", "JACK"},
    {RtAudio::LINUX_PULSE, "pulse", "PulseAudio"},
    {RtAudio::LINUX_ALSA, "alsa", "ALSA"},
};
#endif

// A stream that fails after it started (a device unplugged) is reported here instead of as an
// exception on RtAudio's own thread, which would end the program; the stream just stops.
// Thread: RtAudio's stream thread.
void OnStreamError(RtAudioError::Type, const std::string&) {}

// The back end's default device for one direction. RtAudio's DirectSound back end answers 0
// for both, the first output-only device, so its input would never open: when the answer has
// no channels that way, the device flagged as that direction's default, else the first with
// such channels.
unsigned DefaultDevice(RtAudio& rt, bool input) {
  const auto channels = [input](const RtAudio::DeviceInfo& d) {
    return input ? d.inputChannels : d.outputChannels;
  };
  const unsigned reported = input ? rt.getDefaultInputDevice() : rt.getDefaultOutputDevice();
  const unsigned count = rt.getDeviceCount();
  if (reported < count && channels(rt.getDeviceInfo(reported)) > 0)
    return reported;
  unsigned firstWithChannels = count;
  for (unsigned i = 0; i < count; ++i) {
    const RtAudio::DeviceInfo d = rt.getDeviceInfo(i);
    if (channels(d) == 0)
      continue;
    if (input ? d.isDefaultInput : d.isDefaultOutput)
      return i;
    if (firstWithChannels == count)
      firstWithChannels = i;
  }
  return firstWithChannels < count ? firstWithChannels : reported;
}

// The index of the device called `name`, or the default device for that direction when no
// name is given or none matches.
unsigned FindDevice(RtAudio& rt, const std::string& name, bool input) {
  if (!name.empty()) {
    const unsigned count = rt.getDeviceCount();
    for (unsigned i = 0; i < count; ++i) {
      if (rt.getDeviceInfo(i).name == name)
        return i;
    }
  }
  return DefaultDevice(rt, input);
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

std::span<const AudioApiChoice> AudioApiChoices() { return AudioApis; }

IPlugAPPHost::IPlugAPPHost() {
  plug.reset(CreatePlugin(this));
  if (!plug)
    throw std::runtime_error("cannot create the plug-in instance");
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
#if !defined(_WIN32)
  snd_lib_error_set_handler(&QuietAlsa);
#endif
  std::vector<RtAudio::Api> compiled;
  RtAudio::getCompiledApi(compiled);
  std::string reasons;
  for (const AudioApiChoice& a : AudioApis) {
    if (settings.audioApi != "auto" && settings.audioApi != a.key)
      continue;
    std::string reason;
    if (std::find(compiled.begin(), compiled.end(), static_cast<RtAudio::Api>(a.api)) == compiled.end())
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
    const unsigned outId = FindDevice(*rt, settings.outputDevice, false);
    const unsigned inId = FindDevice(*rt, settings.inputDevice, true);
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
                   &IPlugAPPHost::AudioCallback, this, &options, &OnStreamError);
    sampleRate = rt->getStreamSampleRate();
    plug->SetChannelConnections(nInputs, nOutputs);
    plug->Reset(sampleRate);
    plug->SetActive(true); // the stream's first callback may come before startStream returns
    rt->startStream();
    audio = std::move(rt);
    return true;
  } catch (const RtAudioError& e) {
    plug->SetActive(false);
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
  plug->SetActive(false); // the stream is closed: no callback runs any more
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

int RunStandalone(int argc, const char* const* argv) {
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
    message.clear();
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
