/*
 * Turns the host's C calls into calls on a processor and an embedded editor. Each static callback
 * finds its instance through plugin_data and checks its arguments. An atomic stage moves from
 * Created through Initialized and Active to Processing and back down to Initialized, and audio is
 * handled only in Processing. The editor has its own path beside the stages: GuiCreate builds it,
 * GuiSetParent attaches it to the host's window, and outside Windows the host's descriptor watch
 * then runs it until GuiDestroy.
 */
#include "framework/clap/iplug_clap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace iplug {

namespace {

// Only the first buffer counts, as each side has at most one port. A missing buffer gives 0, and a
// count above MaxChannels is cut to it.
int ChannelCount(const clap_audio_buffer* buffers, uint32_t count) {
  if (count < 1 || !buffers)
    return 0;
  return std::clamp<int>(static_cast<int>(buffers[0].channel_count), 0, IPlugProcessor::MaxChannels);
}

} // namespace

IPlugCLAP::IPlugCLAP(const PluginConfig& config, const InstanceInfo& info)
    : IPlugProcessor(config), host(info.host) {
  if (!info.descriptor || !info.host)
    throw std::invalid_argument("a CLAP instance needs its descriptor and its host");
  descriptor = *info.descriptor;
  // desc and plugin_data point into this very object, so an instance must stay at its address for
  // as long as the host holds the record.
  plugin.desc = &descriptor;
  plugin.plugin_data = this;
  plugin.init = Init;
  plugin.destroy = Destroy;
  plugin.activate = Activate;
  plugin.deactivate = Deactivate;
  plugin.start_processing = StartProcessing;
  plugin.stop_processing = StopProcessing;
  plugin.reset = ResetPlugin;
  plugin.process = Process;
  plugin.get_extension = GetExtension;
  plugin.on_main_thread = OnMainThread;
}

IPlugCLAP::~IPlugCLAP() = default;

const void* IPlugCLAP::HostExtension(const char* id) const {
  return host->get_extension ? host->get_extension(host, id) : nullptr;
}

IPlugCLAP* IPlugCLAP::From(const clap_plugin* p) {
  return p ? static_cast<IPlugCLAP*>(p->plugin_data) : nullptr;
}

bool IPlugCLAP::Init(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self || self->stage.load() != Stage::Created)
    return false; // init twice is the host's mistake
  self->stage.store(Stage::Initialized);
  return true;
}

void IPlugCLAP::Destroy(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self)
    return;
  // The editor holds a reference to this instance, so it goes first, while the instance is still
  // whole.
  GuiDestroy(p);
  // A host that destroys an active plug-in skipped steps; take them here so teardown is clean.
  if (self->stage.load() == Stage::Processing)
    StopProcessing(p);
  // The stage is read again because StopProcessing has just moved Processing to Active; a plug-in
  // destroyed while processing thus takes both steps down.
  if (self->stage.load() == Stage::Active)
    Deactivate(p);
  delete self;
}

bool IPlugCLAP::Activate(const clap_plugin* p, double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
  IPlugCLAP* self = From(p);
  if (!self || self->stage.load() != Stage::Initialized)
    return false;
  // Negating the comparison also refuses NaN, which fails every ordering test; infinity passes it
  // and needs isfinite.
  if (!(sampleRate > 0) || !std::isfinite(sampleRate) || maxFrames < 1 || minFrames > maxFrames)
    return false;
  self->Reset(sampleRate);
  self->SetActive(true); // before the stage lets the audio thread in
  self->stage.store(Stage::Active);
  return true;
}

void IPlugCLAP::Deactivate(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self)
    return;
  Stage expected = Stage::Active;
  // The exchange succeeds only from Active, so a repeated call, or one made while still
  // Processing, changes nothing and doesn't reach SetActive.
  if (self->stage.compare_exchange_strong(expected, Stage::Initialized))
    self->SetActive(false);
}

bool IPlugCLAP::StartProcessing(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self)
    return false;
  Stage expected = Stage::Active;
  // Test and change are one atomic step: starting before activation, or twice, returns false and
  // leaves the stage alone.
  return self->stage.compare_exchange_strong(expected, Stage::Processing);
}

void IPlugCLAP::StopProcessing(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self)
    return;
  Stage expected = Stage::Processing;
  self->stage.compare_exchange_strong(expected, Stage::Active);
}

void IPlugCLAP::ResetPlugin(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self)
    return;
  const Stage now = self->stage.load();
  // Before activation there is no running state to clear, and the sample rate hasn't yet come from
  // the host.
  if (now == Stage::Active || now == Stage::Processing)
    self->Reset(self->GetSampleRate());
}

void IPlugCLAP::ReadTransport(const clap_process& process) {
  const clap_event_transport* transport = process.transport;
  // A transport event inside the block's events is newer than the block's own record.
  if (const clap_input_events* events = process.in_events; events && events->size && events->get) {
    const uint32_t count = events->size(events);
    // The last matching event wins, and its state applies to the whole block whatever its sample
    // offset. The size test keeps a record too short for the struct from being read past its end.
    for (uint32_t i = 0; i < count; ++i) {
      const clap_event_header* event = events->get(events, i);
      if (event && event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_TRANSPORT &&
          event->size >= sizeof(clap_event_transport))
        transport = reinterpret_cast<const clap_event_transport*>(event);
    }
  }
  // With neither a record nor an event, the state from earlier blocks stays.
  if (transport)
    SetTransportState(TransportState{(transport->flags & CLAP_TRANSPORT_IS_PLAYING) != 0,
                                     (transport->flags & CLAP_TRANSPORT_IS_RECORDING) != 0});
}

clap_process_status IPlugCLAP::Process(const clap_plugin* p, const clap_process* process) {
  IPlugCLAP* self = From(p);
  // A relaxed load is enough here: the audio thread itself ran StartProcessing, whose exchange
  // already orders it after Activate's store.
  if (!self || !process || self->stage.load(std::memory_order_relaxed) != Stage::Processing)
    return CLAP_PROCESS_ERROR; // processing while not active and started is an error
  self->ReadTransport(*process);
  // The transport was read first, so a block of zero frames still updates it. The cap keeps the
  // conversion to int from turning negative.
  const int frames = static_cast<int>(std::min<uint32_t>(process->frames_count, INT32_MAX));
  if (frames == 0)
    return CLAP_PROCESS_CONTINUE;
  const int nIn = ChannelCount(process->audio_inputs, process->audio_inputs_count);
  const int nOut = ChannelCount(process->audio_outputs, process->audio_outputs_count);
  // A side without channels becomes a null buffer, which the checks below skip.
  const clap_audio_buffer* in = nIn ? &process->audio_inputs[0] : nullptr;
  clap_audio_buffer* out = nOut ? &process->audio_outputs[0] : nullptr;
  const bool in64 = in && in->data64;
  const bool out64 = out && out->data64;
  if ((in && !in64 && !in->data32) || (out && !out64 && !out->data32))
    return CLAP_PROCESS_ERROR;
  if (in && out && in64 != out64)
    return CLAP_PROCESS_ERROR; // the ports require one sample size for both sides
  // A missing side leaves the choice to the other. With no input and a 64-bit output, in64 is
  // false and out64 true, so ProcessDouble runs with null inputs and nIn 0.
  if (in64 || out64)
    self->ProcessDouble(in ? in->data64 : nullptr, nIn, out ? out->data64 : nullptr, nOut, frames);
  else
    self->ProcessFloat(in ? in->data32 : nullptr, nIn, out ? out->data32 : nullptr, nOut, frames);
  // A set bit tells the host that a channel holds one value for the whole block, so a leftover bit
  // would misdescribe the new output.
  if (out)
    out->constant_mask = 0;
  return CLAP_PROCESS_CONTINUE;
}

uint32_t IPlugCLAP::PortCount(const clap_plugin* p, bool isInput) {
  IPlugCLAP* self = From(p);
  if (!self)
    return 0;
  return (isInput ? self->MaxInputs() : self->MaxOutputs()) > 0 ? 1 : 0;
}

bool IPlugCLAP::PortGet(const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info) {
  IPlugCLAP* self = From(p);
  if (!self || !info || index >= PortCount(p, isInput))
    return false;
  std::memset(info, 0, sizeof(*info));
  info->id = 0;
  // The record was zeroed and the last byte is left out of the copy, so the name stays
  // null-terminated.
  std::strncpy(info->name, isInput ? "Input" : "Output", CLAP_NAME_SIZE - 1);
  // The common sample size flag announces the rule that Process enforces by refusing mixed 32-bit
  // and 64-bit sides.
  info->flags =
      CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  // Reports the widest layout: 1 channel is mono, 2 is stereo, and another width such as 6 has a
  // null type.
  info->channel_count = static_cast<uint32_t>(isInput ? self->MaxInputs() : self->MaxOutputs());
  info->port_type = info->channel_count == 1   ? CLAP_PORT_MONO
                    : info->channel_count == 2 ? CLAP_PORT_STEREO
                                               : nullptr;
  // The other side's port has the same id; a host may process them in place.
  info->in_place_pair = PortCount(p, !isInput) ? 0 : CLAP_INVALID_ID;
  return true;
}

bool IPlugCLAP::StateSave(const clap_plugin* p, const clap_ostream* stream) {
  // The plug-in keeps nothing in the host's state: an empty state is a complete one.
  return From(p) && stream;
}

// Nothing is read from the stream, so its content can't make loading fail.
bool IPlugCLAP::StateLoad(const clap_plugin* p, const clap_istream* stream) { return From(p) && stream; }

const void* IPlugCLAP::GetExtension(const clap_plugin* p, const char* id) {
  // The tables are static, so the pointers handed out stay valid after this call and are shared by
  // all instances.
  static constexpr clap_plugin_audio_ports audioPorts = {PortCount, PortGet};
  static constexpr clap_plugin_state state = {StateSave, StateLoad};
  if (!From(p) || !id)
    return nullptr;
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0)
    return &audioPorts;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0)
    return &state;
  // The entries follow the field order of clap_plugin_gui. Many share a signature, so a swapped
  // pair would still compile.
  static constexpr clap_plugin_gui gui = {
      GuiIsApiSupported, GuiGetPreferredApi, GuiCreate,         GuiDestroy,    GuiSetScale,
      GuiGetSize,        GuiCanResize,       GuiGetResizeHints, GuiAdjustSize, GuiSetSize,
      GuiSetParent,      GuiSetTransient,    GuiSuggestTitle,   GuiShow,       GuiHide};
  static constexpr clap_plugin_timer_support timers = {OnTimer};
#if !defined(_WIN32)
  static constexpr clap_plugin_posix_fd_support fds = {OnFd};
#endif
  // Audio ports and state are answered above this test, so a plug-in without an editor still
  // offers them.
  if (!From(p)->GetConfig().hasEditor)
    return nullptr;
  if (std::strcmp(id, CLAP_EXT_GUI) == 0)
    return &gui;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
    return &timers;
#if !defined(_WIN32) // Windows has no descriptors to watch: the editor's window wakes itself
  if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
    return &fds;
#endif
  return nullptr;
}

// The editor is a child of the host's window (X11 on Linux, Win32 on Windows); there is no
// floating form.
#if defined(_WIN32)
constexpr const char* NativeWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* NativeWindowApi = CLAP_WINDOW_API_X11;
#endif

bool IPlugCLAP::GuiIsApiSupported(const clap_plugin* p, const char* api, bool isFloating) {
  return From(p) && api && std::strcmp(api, NativeWindowApi) == 0 && !isFloating;
}

bool IPlugCLAP::GuiGetPreferredApi(const clap_plugin* p, const char** api, bool* isFloating) {
  if (!From(p) || !api || !isFloating)
    return false;
  *api = NativeWindowApi;
  *isFloating = false;
  return true;
}

bool IPlugCLAP::GuiCreate(const clap_plugin* p, const char* api, bool isFloating) {
  IPlugCLAP* self = From(p);
  // One editor at a time: a second create fails until GuiDestroy has run.
  if (!self || self->editor || !GuiIsApiSupported(p, api, isFloating))
    return false;
#if !defined(_WIN32)
  // Without the host's descriptor watch nothing would run the window. Its one descriptor
  // carries input, published frames and the window's own deadlines: no host timer is needed.
  self->hostFds =
      static_cast<const clap_host_posix_fd_support*>(self->HostExtension(CLAP_EXT_POSIX_FD_SUPPORT));
  if (!self->hostFds || !self->hostFds->register_fd || !self->hostFds->unregister_fd)
    return false;
#endif
  // No window exists yet; GuiSetParent attaches one.
  self->editor = std::make_unique<EmbeddedEditor>(*self);
  return true;
}

void IPlugCLAP::StopDrivingEditor() {
  // watchedFd is set only after GuiCreate has checked hostFds, so the pointer is valid here.
  // Setting -1 afterwards makes a repeated call do nothing.
  if (watchedFd >= 0)
    hostFds->unregister_fd(host, watchedFd);
  watchedFd = -1;
}

void IPlugCLAP::GuiDestroy(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  if (!self || !self->editor)
    return;
  // The host must stop watching the descriptor before the editor that owns the connection goes
  // away.
  self->StopDrivingEditor();
  self->editor.reset();
}

bool IPlugCLAP::GuiSetScale(const clap_plugin*, double) { return false; } // sizes are in pixels here

bool IPlugCLAP::GuiGetSize(const clap_plugin* p, uint32_t* width, uint32_t* height) {
  IPlugCLAP* self = From(p);
  // The size comes from the configuration, so it can be asked before the editor exists.
  if (!self || !width || !height)
    return false;
  *width = static_cast<uint32_t>(self->GetConfig().editorWidth);
  *height = static_cast<uint32_t>(self->GetConfig().editorHeight);
  return true;
}

bool IPlugCLAP::GuiCanResize(const clap_plugin*) { return false; }
// The editor keeps its size; hosts still ask, and a host given no hints warns about it.
bool IPlugCLAP::GuiGetResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints) {
  IPlugCLAP* self = From(p);
  if (!self || !hints)
    return false;
  hints->can_resize_horizontally = false;
  hints->can_resize_vertically = false;
  hints->preserve_aspect_ratio = true;
  hints->aspect_ratio_width = static_cast<uint32_t>(self->GetConfig().editorWidth);
  hints->aspect_ratio_height = static_cast<uint32_t>(self->GetConfig().editorHeight);
  return true;
}
bool IPlugCLAP::GuiAdjustSize(const clap_plugin*, uint32_t*, uint32_t*) { return false; }

bool IPlugCLAP::GuiSetSize(const clap_plugin* p, uint32_t width, uint32_t height) {
  uint32_t w = 0, h = 0;
  // Only the fixed size is accepted: for an 800 by 600 editor, 800 by 600 returns true and 801 by
  // 600 false.
  return GuiGetSize(p, &w, &h) && w == width && h == height;
}

bool IPlugCLAP::GuiSetParent(const clap_plugin* p, const clap_window* window) {
  IPlugCLAP* self = From(p);
  if (!self || !self->editor || !window || !window->api || std::strcmp(window->api, NativeWindowApi) != 0)
    return false;
  std::string error;
#if defined(_WIN32)
  // The child window gets its messages from the host's own pump and wakes itself.
  return self->editor->Attach(window->win32, error);
#else
  if (!self->editor->Attach(window->x11, error))
    return false;
  self->watchedFd = self->editor->ConnectionFd();
  // A refused registration is folded into the -1 case, so one failure path below serves both.
  if (!self->hostFds->register_fd(self->host, self->watchedFd, CLAP_POSIX_FD_READ))
    self->watchedFd = -1;
  if (self->watchedFd < 0) {
    self->StopDrivingEditor();
    // An unwatched window would never run, so it is detached again. The editor object remains
    // until GuiDestroy.
    self->editor->Detach();
    return false;
  }
  return true;
#endif
}

bool IPlugCLAP::GuiSetTransient(const clap_plugin*, const clap_window*) { return false; }
void IPlugCLAP::GuiSuggestTitle(const clap_plugin*, const char*) {}

// The window is mapped when it is attached; an embedded child follows its parent's visibility.
bool IPlugCLAP::GuiShow(const clap_plugin* p) {
  IPlugCLAP* self = From(p);
  return self && self->editor && self->editor->IsAttached();
}

// Nothing is hidden; the answer only tells whether a window is attached.
bool IPlugCLAP::GuiHide(const clap_plugin* p) { return GuiShow(p); }

// The editor registers no timer; a host that calls anyway gets one round of the window.
void IPlugCLAP::OnTimer(const clap_plugin* p, clap_id) {
  IPlugCLAP* self = From(p);
  if (self && self->editor)
    self->editor->OnTimer();
}

void IPlugCLAP::OnFd(const clap_plugin* p, int fd, clap_posix_fd_flags_t) {
  IPlugCLAP* self = From(p);
  // Once driving has stopped, watchedFd is -1, so a late call for the old descriptor is ignored.
  if (self && self->editor && fd == self->watchedFd)
    self->editor->OnConnectionReadable();
}

void IPlugCLAP::OnMainThread(const clap_plugin*) {}

} // namespace iplug
