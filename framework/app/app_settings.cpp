/*
 * Turns the settings into "key=value" text and back, and locates, reads and writes the file that
 * holds them. ReadAppSettings hands a bounded read to ParseAppSettings, and WriteAppSettings
 * stores what FormatAppSettings returns. Parsing starts from the defaults and overwrites only what
 * it accepts, so a damaged line costs no more than its own key. Paths are passed around as UTF-8
 * strings and converted just before file access.
 */
#include "framework/app/app_settings.h"

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/data_folder.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace iplug {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Changes value only when the whole text is a decimal number from low to high. With the sample
// rate's 8000 to 384000, "44100" is stored, while "44100 Hz", "-1", "4000" and a number too big
// for unsigned leave it alone.
void ReadCount(std::string_view text, unsigned& value, unsigned low, unsigned high) {
  unsigned parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error == std::errc() && end == text.data() + text.size() && parsed >= low && parsed <= high)
    value = parsed;
}

} // namespace

AppSettings ParseAppSettings(std::string_view text) {
  AppSettings s;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    // The last line may lack a newline; the rest then becomes empty, which ends the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty() || line.front() == '#')
      continue;
    // Only the first '=' separates, so a device or port name may itself contain one.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      continue;
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    // An unknown name keeps the value set so far. Lines are handled in file order, so the last
    // accepted one for a key wins.
    if (key == "audio_api") {
      if (value == "auto" || value == "jack" || value == "pulse" || value == "alsa" ||
          value == "directsound" || value == "wasapi")
        s.audioApi = value;
    } else if (key == "input_device")
      s.inputDevice = value;
    else if (key == "output_device")
      s.outputDevice = value;
    else if (key == "sample_rate")
      ReadCount(value, s.sampleRate, 8000, 384000);
    else if (key == "buffer_frames")
      ReadCount(value, s.bufferFrames, 16, 8192);
    else if (key == "midi_input")
      s.midiInput = value;
    else if (key == "midi_output")
      s.midiOutput = value;
  }
  return s;
}

std::string FormatAppSettings(const AppSettings& s) {
  return "audio_api=" + s.audioApi + "\ninput_device=" + s.inputDevice + "\noutput_device=" + s.outputDevice +
         "\nsample_rate=" + std::to_string(s.sampleRate) +
         "\nbuffer_frames=" + std::to_string(s.bufferFrames) + "\nmidi_input=" + s.midiInput +
         "\nmidi_output=" + s.midiOutput + "\n";
}

namespace {
// The path's UTF-8 text as a path: on Windows a std::string would be read as the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::u8string(path.begin(), path.end());
}
} // namespace

AppSettings ReadAppSettings(const std::string& path) {
  std::string text;
  // Only a regular file, and only its first part: a FIFO or a huge file at the path must not
  // hold the program's start.
  if (!zib::platform::ReadRegularFileLines(PathFromUtf8(path), AppSettingsReadLimit, text))
    return {};
  return ParseAppSettings(text);
}

bool WriteAppSettings(const std::string& path, const AppSettings& settings) {
  const std::filesystem::path file = PathFromUtf8(path);
  std::error_code error;
  // The error code keeps a failure here from throwing; it is not looked at, because the write that
  // follows decides the result.
  std::filesystem::create_directories(file.parent_path(), error);
  return zib::platform::WriteWholeFile(file, FormatAppSettings(settings));
}

#if defined(_WIN32)
std::string AppSettingsPath(const char* productName) {
  // %APPDATA%\<product>\settings.ini (the temporary folder when APPDATA is missing).
  try {
    const std::u8string folder = zib::platform::UserDataFolder().u8string();
    return std::string(folder.begin(), folder.end()) + "\\" + productName + "\\settings.ini";
  } catch (const std::filesystem::filesystem_error&) {
    return {};
  }
}
#else
std::string AppSettingsPath(const char* productName) {
  std::string base;
  // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask for an absolute path.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    base = xdg;
  else {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the user's entry in the password database.
    if (!home || !home[0]) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0])
      return {};
    base = std::string(home) + "/.config";
  }
  return base + "/" + productName + "/settings.ini";
}

#endif

} // namespace iplug
