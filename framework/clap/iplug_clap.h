#pragma once
// iplug::IPlugCLAP: a CLAP plug-in whose clap_plugin record lives inside the instance. The
// record's callbacks check the plug-in's lifecycle before they act (a host that processes
// while not active, or activates twice, gets an error instead of undefined behaviour).
// Extensions: audio-ports (one main input and one main output port, in-place pair), state
// (empty), and the editor's gui, timer-support and posix-fd-support.
//
// Thread: CLAP's own rules. Main thread: init, destroy, activate, deactivate, the extension
// queries and every extension call but audio-ports' and state's (main thread too). Audio
// thread: start_processing, stop_processing, reset, process; they never allocate or lock.
#include <atomic>
#include <memory>

#include "framework/clap/clap_ext_audio_ports.h"
#include "framework/clap/clap_ext_gui.h"
#include "framework/clap/clap_ext_main_loop.h"
#include "framework/clap/clap_ext_state.h"
#include "framework/clap/clap_process.h"
#include "framework/embedded_editor.h"
#include "framework/igraphics/editor_delegate.h"
#include "framework/iplug_processor.h"

namespace iplug {

class IPlugCLAP : public IPlugProcessor, public igraphics::IGEditorDelegate {
public:
  // What the factory's create call hands the instance: both must be set.
  struct InstanceInfo {
    const clap_plugin_descriptor* descriptor = nullptr;
    const clap_host* host = nullptr;
  };

  // Thread: main. Keeps its own copy of the descriptor record (the module's may be deleted by
  // ClapEntryDeinit while an instance still lives; its texts are the module's constants); the
  // host record must outlive the instance. Throws std::invalid_argument without both.
  IPlugCLAP(const PluginConfig& config, const InstanceInfo& info);
  ~IPlugCLAP() override;

  // The record the host drives; its plugin_data points back at this object.
  const clap_plugin* GetClapPlugin() const { return &plugin; }

private:
  enum class Stage { Created, Initialized, Active, Processing };

  static IPlugCLAP* From(const clap_plugin* p);
  // The host's extension record, or null. Every host function the plug-in calls is checked
  // before the call: a host record or extension with a null function lacks that service.
  const void* HostExtension(const char* id) const;

  // clap_plugin callbacks.
  static bool Init(const clap_plugin* p);
  static void Destroy(const clap_plugin* p);
  static bool Activate(const clap_plugin* p, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
  static void Deactivate(const clap_plugin* p);
  static bool StartProcessing(const clap_plugin* p);
  static void StopProcessing(const clap_plugin* p);
  static void ResetPlugin(const clap_plugin* p);
  static clap_process_status Process(const clap_plugin* p, const clap_process* process);
  static const void* GetExtension(const clap_plugin* p, const char* id);
  static void OnMainThread(const clap_plugin* p);

  // audio-ports.
  static uint32_t PortCount(const clap_plugin* p, bool isInput);
  static bool PortGet(const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info);
  // state.
  static bool StateSave(const clap_plugin* p, const clap_ostream* stream);
  static bool StateLoad(const clap_plugin* p, const clap_istream* stream);

  // gui, with the host's descriptor support driving the embedded window (one descriptor, no
  // host timer); on_timer still runs a round for a host that calls it.
  static bool GuiIsApiSupported(const clap_plugin* p, const char* api, bool isFloating);
  static bool GuiGetPreferredApi(const clap_plugin* p, const char** api, bool* isFloating);
  static bool GuiCreate(const clap_plugin* p, const char* api, bool isFloating);
  static void GuiDestroy(const clap_plugin* p);
  static bool GuiSetScale(const clap_plugin* p, double scale);
  static bool GuiGetSize(const clap_plugin* p, uint32_t* width, uint32_t* height);
  static bool GuiCanResize(const clap_plugin* p);
  static bool GuiGetResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints);
  static bool GuiAdjustSize(const clap_plugin* p, uint32_t* width, uint32_t* height);
  static bool GuiSetSize(const clap_plugin* p, uint32_t width, uint32_t height);
  static bool GuiSetParent(const clap_plugin* p, const clap_window* window);
  static bool GuiSetTransient(const clap_plugin* p, const clap_window* window);
  static void GuiSuggestTitle(const clap_plugin* p, const char* title);
  static bool GuiShow(const clap_plugin* p);
  static bool GuiHide(const clap_plugin* p);
  static void OnTimer(const clap_plugin* p, clap_id timerId);
  static void OnFd(const clap_plugin* p, int fd, clap_posix_fd_flags_t flags);
  void StopDrivingEditor();

  // Thread: audio.
  void ReadTransport(const clap_process& process);

  clap_plugin_descriptor descriptor{};
  clap_plugin plugin{};
  const clap_host* host;
  // Written on the main thread (activation) and the audio thread (processing); read by both.
  std::atomic<Stage> stage{Stage::Created};
  // Thread: main. The host's descriptor watch, asked for when the gui is created.
  const clap_host_posix_fd_support* hostFds = nullptr;
  std::unique_ptr<EmbeddedEditor> editor; // between gui create and destroy
  int watchedFd = -1;
};

} // namespace iplug
