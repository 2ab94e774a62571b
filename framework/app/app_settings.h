#pragma once
// The standalone shell's own settings: which audio back end and devices, the sample rate and
// block size, and the MIDI ports. A text file of "key=value" lines; '#' starts a comment.
// A missing file, key or unreadable value leaves the default.
#include <cstddef>
#include <string>
#include <string_view>

namespace iplug {

struct AppSettings {
  // auto (JACK, then PulseAudio, then ALSA; on Windows DirectSound, then WASAPI), jack, pulse,
  // alsa, directsound or wasapi
  std::string audioApi = "auto";
  std::string inputDevice; // device name; empty: the back end's default
  std::string outputDevice;
  unsigned sampleRate = 48000; // used when the device offers it, else the device's own rate
  unsigned bufferFrames = 256;
  std::string midiInput; // port name; empty: no port
  std::string midiOutput;
};

// A settings file is a few lines; what lies past this many bytes is not read.
inline constexpr size_t AppSettingsReadLimit = 1 << 20;

AppSettings ParseAppSettings(std::string_view text);
// The regular file at path, up to AppSettingsReadLimit (a line cut there is dropped); anything
// else at the path gives the defaults.
AppSettings ReadAppSettings(const std::string& path);
// The text ReadAppSettings reads back as the same settings.
std::string FormatAppSettings(const AppSettings& settings);
// Writes the settings to path (UTF-8), creating its folder; false when it cannot.
bool WriteAppSettings(const std::string& path, const AppSettings& settings);
// <XDG_CONFIG_HOME or ~/.config>/<product>/settings.ini; empty when no home can be found. On
// Windows %APPDATA%\<product>\settings.ini.
std::string AppSettingsPath(const char* productName);

} // namespace iplug
