/*
 * Runs a modal dialog over a working copy of the settings and, on OK, hands that copy to
 * ApplySettings. ShowPreferences owns the PreferencesState on its stack; the dialog procedure gets
 * a pointer to it, fills the combo boxes from it and writes the selections back only on OK. Data
 * passes through the boxes as text, so the same labels and placeholders must be used when filling
 * and when reading back. The driver box governs the device lists, so it is filled first and a
 * change to it rebuilds them.
 */
#if defined(_WIN32)
// The standalone's preferences dialog on Windows: the audio driver, the input and output
// devices, sample rate, buffer size and MIDI ports. OK saves them to the settings file and
// opens the devices anew; with I/O off the device lists are empty.
// Thread: UI (a modal dialog of the main window).
#include <windows.h>

#include <rtaudio/RtAudio.h>
#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_host.h"
#include "framework/app/main_window_ids.h"
#include "platform/utf16_windows.h"

namespace iplug {
namespace {

constexpr unsigned SampleRates[] = {44100, 48000, 88200, 96000};
constexpr unsigned BufferSizes[] = {64, 128, 256, 512, 1024, 2048};

// `chosen` stays as it was at opening until OK, so Cancel has nothing to undo. `ioOff` is read
// once, when the dialog opens.
struct PreferencesState {
  IPlugAPPHost* host = nullptr;
  AppSettings chosen;
  bool ioOff = false;
};

// Replaces the box's contents and selects the entry equal to `selected`, or the first entry when
// none matches: a sample rate of 192000 shows as 44100. Of equal entries the last is selected. The
// selection is an index into `items`, so the box must keep insertion order.
void Fill(HWND dialog, int id, const std::vector<std::string>& items, const std::string& selected) {
  HWND box = GetDlgItem(dialog, id);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int selection = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    SendMessageW(box, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(zib::platform::WideFromUtf8(items[i]).c_str()));
    if (items[i] == selected)
      selection = static_cast<int>(i);
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// The text of the selected entry as UTF-8, or empty when nothing is selected.
std::string Selected(HWND dialog, int id) {
  HWND box = GetDlgItem(dialog, id);
  const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR)
    return {};
  const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR)
    return {};
  // CB_GETLBTEXTLEN leaves out the terminating null but CB_GETLBTEXT writes it, hence one
  // character more here and the resize afterwards.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return zib::platform::Utf8FromWide(text);
}

constexpr const char* DefaultDevice = "(default)";
constexpr const char* NoPort = "(none)";
constexpr const char* Automatic = "Automatic";

// The driver's devices that have inputs (or outputs); nothing while I/O is off or the driver
// cannot be asked.
std::vector<std::string> Devices(const std::string& apiKey, bool inputs, bool ioOff) {
  std::vector<std::string> names{DefaultDevice};
  if (ioOff)
    return names;
  const AudioApiChoice* api = nullptr;
  // "auto" takes the first choice in the list; the `!api` test keeps later ones from replacing it.
  // Another key takes the entry that equals it.
  for (const AudioApiChoice& a : AudioApiChoices())
    if (apiKey == a.key || (!api && apiKey == "auto"))
      api = &a;
  if (!api)
    return names;
  // An exception ends the listing but keeps the names gathered so far, so at least the default
  // entry is returned.
  try {
    RtAudio rt(static_cast<RtAudio::Api>(api->api));
    rt.showWarnings(false);
    const unsigned count = rt.getDeviceCount();
    for (unsigned i = 0; i < count; ++i) {
      const RtAudio::DeviceInfo info = rt.getDeviceInfo(i);
      if (info.probed && (inputs ? info.inputChannels : info.outputChannels) > 0)
        names.push_back(info.name);
    }
  } catch (const RtAudioError&) {
  }
  return names;
}

// The port names for RtMidiIn or RtMidiOut, led by NoPort, which remains alone when I/O is off or
// the port object cannot be made.
template <typename Port> std::vector<std::string> Ports(bool ioOff) {
  std::vector<std::string> names{NoPort};
  if (ioOff)
    return names;
  try {
    Port port;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i)
      names.push_back(port.getPortName(i));
  } catch (const RtMidiError&) {
  }
  return names;
}

// Maps the shown label back to the key kept in the settings. Automatic is no driver's entry in the
// loop, so it falls through to "auto", as does an empty selection.
std::string DriverKey(HWND dialog) {
  const std::string label = Selected(dialog, ZIB_IDC_DRIVER);
  for (const AudioApiChoice& a : AudioApiChoices())
    if (label == a.label)
      return a.key;
  return "auto";
}

// Takes the driver from its box, not from `chosen`, which still holds the old one until OK. After
// a driver change the device in `chosen` is selected again if the new driver lists it, else
// "(default)".
void FillDevices(HWND dialog, const PreferencesState& state) {
  const std::string key = DriverKey(dialog);
  Fill(dialog, ZIB_IDC_INPUT_DEVICE, Devices(key, true, state.ioOff),
       state.chosen.inputDevice.empty() ? DefaultDevice : state.chosen.inputDevice);
  Fill(dialog, ZIB_IDC_OUTPUT_DEVICE, Devices(key, false, state.ioOff),
       state.chosen.outputDevice.empty() ? DefaultDevice : state.chosen.outputDevice);
}

void Initialise(HWND dialog, const PreferencesState& state) {
  std::vector<std::string> drivers{Automatic};
  std::string driver = Automatic;
  for (const AudioApiChoice& a : AudioApiChoices()) {
    drivers.push_back(a.label);
    if (state.chosen.audioApi == a.key)
      driver = a.label;
  }
  // Must come before FillDevices, which reads the driver back from this box.
  Fill(dialog, ZIB_IDC_DRIVER, drivers, driver);
  FillDevices(dialog, state);
  std::vector<std::string> rates, sizes;
  for (unsigned r : SampleRates)
    rates.push_back(std::to_string(r));
  for (unsigned b : BufferSizes)
    sizes.push_back(std::to_string(b));
  Fill(dialog, ZIB_IDC_SAMPLE_RATE, rates, std::to_string(state.chosen.sampleRate));
  Fill(dialog, ZIB_IDC_BUFFER_SIZE, sizes, std::to_string(state.chosen.bufferFrames));
  Fill(dialog, ZIB_IDC_MIDI_INPUT, Ports<RtMidiIn>(state.ioOff),
       state.chosen.midiInput.empty() ? NoPort : state.chosen.midiInput);
  Fill(dialog, ZIB_IDC_MIDI_OUTPUT, Ports<RtMidiOut>(state.ioOff),
       state.chosen.midiOutput.empty() ? NoPort : state.chosen.midiOutput);
}

// Reverses Initialise: the placeholders become empty strings, which is how the settings express
// default device and no port. A rate or size without a selection keeps its former value, and
// std::stoul never sees an empty text.
void Collect(HWND dialog, PreferencesState& state) {
  AppSettings& s = state.chosen;
  s.audioApi = DriverKey(dialog);
  const auto orEmpty = [](const std::string& v, const char* none) { return v == none ? std::string() : v; };
  s.inputDevice = orEmpty(Selected(dialog, ZIB_IDC_INPUT_DEVICE), DefaultDevice);
  s.outputDevice = orEmpty(Selected(dialog, ZIB_IDC_OUTPUT_DEVICE), DefaultDevice);
  s.midiInput = orEmpty(Selected(dialog, ZIB_IDC_MIDI_INPUT), NoPort);
  s.midiOutput = orEmpty(Selected(dialog, ZIB_IDC_MIDI_OUTPUT), NoPort);
  // The texts are the lists' own numbers.
  if (const std::string rate = Selected(dialog, ZIB_IDC_SAMPLE_RATE); !rate.empty())
    s.sampleRate = static_cast<unsigned>(std::stoul(rate));
  if (const std::string size = Selected(dialog, ZIB_IDC_BUFFER_SIZE); !size.empty())
    s.bufferFrames = static_cast<unsigned>(std::stoul(size));
}

INT_PTR CALLBACK PreferencesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Kept in the dialog so that later messages find the state; the pointer stays valid because
    // DialogBoxParamW returns only after the dialog has ended.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    Initialise(dialog, *reinterpret_cast<PreferencesState*>(lParam));
    return TRUE;
  }
  auto* state = reinterpret_cast<PreferencesState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the stored pointer is still
  // null.
  if (!state || message != WM_COMMAND)
    return FALSE;
  switch (LOWORD(wParam)) {
  case ZIB_IDC_DRIVER:
    // Only a change made by the user arrives here: CB_SETCURSEL, as sent by Fill, raises no
    // CBN_SELCHANGE.
    if (HIWORD(wParam) == CBN_SELCHANGE)
      FillDevices(dialog, *state);
    return TRUE;
  case IDOK:
    Collect(dialog, *state);
    EndDialog(dialog, IDOK);
    return TRUE;
  case IDCANCEL:
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace

void IPlugAPPHost::ShowPreferences() {
  PreferencesState state{this, settings, IsIOOff()};
  // The dialog runs its own message loop: meanwhile the editor wakes itself to go on drawing.
  window.SetSelfWaking(true);
  const INT_PTR answer =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZIB_IDD_PREFERENCES),
                      static_cast<HWND>(mainWindow), &PreferencesProc, reinterpret_cast<LPARAM>(&state));
  window.SetSelfWaking(false);
  // DialogBoxParamW returns 0 or -1 when it fails, so a dialog that could not open leaves the
  // settings alone, like Cancel.
  if (answer == IDOK)
    ApplySettings(state.chosen);
}

// Puts the settings into effect even when they cannot be saved; they then hold for this run. Audio
// is stopped and both MIDI objects are released before anything is reopened, and a MIDI failure is
// reported without keeping audio from starting.
void IPlugAPPHost::ApplySettings(const AppSettings& chosen) {
  settings = chosen;
  const std::string path = AppSettingsPath(plug->GetConfig().productName);
  if (path.empty() || !WriteAppSettings(path, settings))
    RunModal(L"The settings could not be saved.", L"Error", MB_OK | MB_ICONERROR);
  StopAudio();
  midiIn.reset();
  midiOut.reset();
  std::string message;
  if (!OpenMidi(message))
    RunModal(zib::platform::WideFromUtf8(message), L"MIDI", MB_OK | MB_ICONWARNING);
  if (!StartAudio(message))
    RunModal(zib::platform::WideFromUtf8("Please check the audio settings: " + message), L"Audio",
             MB_OK | MB_ICONWARNING);
}

} // namespace iplug
#endif
