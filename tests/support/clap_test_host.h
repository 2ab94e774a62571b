/*
 * Lets a test load a CLAP plug-in module and drive it from its own thread. The plug-in registers
 * timers and descriptors through the host record's extensions, which store them in ClapTestHost's
 * maps, and Pump turns those entries into on_timer and on_fd calls. ClapBlock supplies the audio
 * for a process call, and the two memory streams hold saved state. The C callbacks find their C++
 * object through a pointer to it in host_data or ctx, so the host and the streams must stay at the
 * address where they were built.
 */
#pragma once
// The host side of CLAP as the test host needs it: the module's entry, a host record with the
// main-loop extensions (timers and file descriptors it really polls), byte streams, audio
// buffers and a transport.
#ifndef _WIN32
#include <poll.h>
#endif

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "framework/clap/clap_ext_audio_ports.h"
#include "framework/clap/clap_ext_gui.h"
#include "framework/clap/clap_ext_main_loop.h"
#include "framework/clap/clap_ext_state.h"
#include "framework/clap/clap_process.h"
#include "tests/support/module_loader.h"

namespace zib::test {

inline const char* ClapModulePath() { return ZIB_CLAP_MODULE; }

// Resolves the module's symbols but does not call the entry's init or deinit. CLAP requires init
// before get_factory, so the user of this class has to call it before Factory. The entry and
// factory pointers lead into the loaded module and must not outlive this object.
class ClapModule {
public:
  ClapModule() : module(ClapModulePath()) {
    entry = static_cast<const clap_plugin_entry*>(module.Symbol("clap_entry"));
    exportedFactory = static_cast<const clap_plugin_factory*>(module.Symbol("clap_factory"));
  }
  const clap_plugin_factory* Factory() const {
    return static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  }
  LoadedModule module;
  const clap_plugin_entry* entry = nullptr;
  const clap_plugin_factory* exportedFactory = nullptr;
};

// A host record whose main loop is this object: Pump polls the registered descriptors (on
// Windows: dispatches the thread's window messages) and fires due timers on the calling
// thread, as a host's main loop would.
class ClapTestHost {
public:
  ClapTestHost() {
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "zib test host";
    host.vendor = "Brimvale tests";
    host.url = "https://example.invalid";
    host.version = "1.0";
    host.get_extension = GetExtension;
    host.request_restart = [](const clap_host*) {};
    host.request_process = [](const clap_host*) {};
    // The request is only counted. Pump does not call on_main_thread, so a test that needs it has
    // to do so itself.
    host.request_callback = [](const clap_host* h) { From(h)->callbackRequests++; };
  }
  // A copy's host_data would still point at the original, and the callbacks would change the wrong
  // object.
  ClapTestHost(const ClapTestHost&) = delete;
  ClapTestHost& operator=(const ClapTestHost&) = delete;

  const clap_host* Record() const { return &host; }
  // When false, GetExtension returns null for every id, the GUI extension included, which imitates
  // a host that offers none of them.
  bool offerMainLoop = true;

  // Runs the main loop for up to `duration`.
  void Pump(const clap_plugin* plugin, std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    const auto* timerExt =
        static_cast<const clap_plugin_timer_support*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto* fdExt = static_cast<const clap_plugin_posix_fd_support*>(
        plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    // The condition is tested last, so even a duration of 0 gives one full pass over events and
    // timers.
    do {
#ifdef _WIN32
      (void)fdExt;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // Sleeps for at most 5 ms and wakes early for new input, so timers are looked at regularly
      // even when no messages come.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
#else
      // The list is rebuilt on each pass and the loop below walks this copy, because on_fd may
      // register or remove descriptors and so change the map.
      std::vector<pollfd> polled;
      for (const auto& [fd, flags] : fds) {
        short events = 0;
        if (flags & CLAP_POSIX_FD_READ)
          events |= POLLIN;
        if (flags & CLAP_POSIX_FD_WRITE)
          events |= POLLOUT;
        polled.push_back(pollfd{fd, events, 0});
      }
      // The 5 ms limit keeps timers close to their due time; with no descriptors registered this
      // is just a short sleep.
      poll(polled.data(), polled.size(), 5);
      for (const pollfd& p : polled) {
        if (!p.revents || !fdExt)
          continue;
        clap_posix_fd_flags_t flags = 0;
        if (p.revents & POLLIN)
          flags |= CLAP_POSIX_FD_READ;
        if (p.revents & POLLOUT)
          flags |= CLAP_POSIX_FD_WRITE;
        // poll reports errors and hang-ups without being asked, so they need no counterpart in the
        // requested events above.
        if (p.revents & (POLLERR | POLLHUP))
          flags |= CLAP_POSIX_FD_ERROR;
        fdExt->on_fd(plugin, p.fd, flags);
      }
#endif
      const auto now = std::chrono::steady_clock::now();
      for (auto& [id, timer] : timers) {
        if (now >= timer.due && timerExt) {
          // The next due time counts from now, not from the missed one: a 10 ms timer reached 35
          // ms late fires once, not several times in a row. It is set before the callback runs.
          timer.due = now + timer.period;
          timerExt->on_timer(plugin, id);
        }
      }
    } while (std::chrono::steady_clock::now() < end);
  }

  struct Timer {
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point due;
  };
  std::map<clap_id, Timer> timers;
  std::map<int, clap_posix_fd_flags_t> fds;
  int callbackRequests = 0;
  int resizeRequests = 0;
  int closedCalls = 0;

private:
  static ClapTestHost* From(const clap_host* h) { return static_cast<ClapTestHost*>(h->host_data); }

  // The tables are static because the plug-in may keep the returned pointers. They hold no state
  // for a particular host; each callback gets that from its host argument.
  static const void* GetExtension(const clap_host* h, const char* id) {
    static const clap_host_timer_support timerSupport = {
        [](const clap_host* h, uint32_t period, clap_id* timerId) {
          ClapTestHost* self = From(h);
          const clap_id id = self->nextTimer++;
          // A new timer is due at once, so it first fires on the next timer check and only then
          // follows its period.
          self->timers[id] = Timer{std::chrono::milliseconds(period), std::chrono::steady_clock::now()};
          *timerId = id;
          return true;
        },
        [](const clap_host* h, clap_id timerId) { return From(h)->timers.erase(timerId) == 1; }};
    static const clap_host_posix_fd_support fdSupport = {
        [](const clap_host* h, int fd, clap_posix_fd_flags_t flags) {
          // emplace does not overwrite, so registering a descriptor a second time returns false
          // and keeps its old flags. Changing the flags goes through the next callback, which in
          // turn refuses a descriptor that is not registered.
          return From(h)->fds.emplace(fd, flags).second;
        },
        [](const clap_host* h, int fd, clap_posix_fd_flags_t flags) {
          auto it = From(h)->fds.find(fd);
          if (it == From(h)->fds.end())
            return false;
          it->second = flags;
          return true;
        },
        [](const clap_host* h, int fd) { return From(h)->fds.erase(fd) == 1; }};
    static const clap_host_gui gui = {[](const clap_host*) {},
                                      [](const clap_host* h, uint32_t, uint32_t) {
                                        // Each resize is accepted and counted, but no window
                                        // changes size here.
                                        From(h)->resizeRequests++;
                                        return true;
                                      },
                                      [](const clap_host*) { return true; },
                                      [](const clap_host*) { return true; },
                                      [](const clap_host* h, bool) { From(h)->closedCalls++; }};
    if (!From(h)->offerMainLoop)
      return nullptr;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
      return &timerSupport;
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
      return &fdSupport;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0)
      return &gui;
    return nullptr;
  }

  clap_host host{};
  // Ids start at 1 and are not reused after a timer is removed, so a stale id cannot reach a newer
  // timer.
  clap_id nextTimer = 1;
};

// Audio for one port in either sample size, plus the process record pointing at it.
template <typename Sample> struct ClapBlock {
  // The record is a chain of pointers: process to the two buffers, those to the pointer arrays,
  // and those to the samples in these vectors. A copied block would still point into the original,
  // so pass it by reference and do not resize the vectors.
  std::vector<std::vector<Sample>> inChannels, outChannels;
  std::vector<Sample*> inPointers, outPointers;
  clap_audio_buffer inBuffer{}, outBuffer{};
  clap_event_transport transport{};
  clap_process process{};

  ClapBlock(int channels, int frames, bool inPlace = false)
      : inChannels(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames))),
        outChannels(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames))) {
    for (int c = 0; c < channels; ++c) {
      inPointers.push_back(inChannels[static_cast<size_t>(c)].data());
      // In place, input and output share the same memory and outChannels stays unused, so results
      // should be read through Out, which is right in both modes.
      outPointers.push_back(inPlace ? inPointers.back() : outChannels[static_cast<size_t>(c)].data());
    }
    for (clap_audio_buffer* b : {&inBuffer, &outBuffer}) {
      b->channel_count = static_cast<uint32_t>(channels);
      auto& pointers = b == &inBuffer ? inPointers : outPointers;
      // Only the pointer matching the sample size is set; the other stays null from the
      // initialiser.
      if constexpr (sizeof(Sample) == 8)
        b->data64 = pointers.data();
      else
        b->data32 = pointers.data();
    }
    // Only the header is filled in, and process.transport stays null until a test points it at
    // this member.
    transport.header = {sizeof(clap_event_transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    // In CLAP, -1 says that no steady time is available.
    process.steady_time = -1;
    process.frames_count = static_cast<uint32_t>(frames);
    process.audio_inputs = &inBuffer;
    process.audio_outputs = &outBuffer;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &NoEvents();
    process.out_events = &Sink();
  }
  Sample* Out(int c) { return outPointers[static_cast<size_t>(c)]; }

  // An empty event list that all blocks can share, since it reports a size of 0 and keeps no
  // state.
  static const clap_input_events& NoEvents() {
    static const clap_input_events none = {
        nullptr, [](const clap_input_events*) -> uint32_t { return 0; },
        [](const clap_input_events*, uint32_t) -> const clap_event_header* { return nullptr; }};
    return none;
  }
  // Accepts each output event and drops it, so a plug-in never sees a full queue.
  static const clap_output_events& Sink() {
    static const clap_output_events sink = {
        nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};
    return sink;
  }
};

// Takes each write whole and appends it, so a plug-in's handling of partial writes is not
// exercised here.
struct MemoryOutStream {
  std::vector<char> bytes;
  clap_ostream stream{this, [](const clap_ostream* s, const void* buffer, uint64_t size) -> int64_t {
                        auto* self = static_cast<MemoryOutStream*>(s->ctx);
                        const char* p = static_cast<const char*>(buffer);
                        self->bytes.insert(self->bytes.end(), p, p + size);
                        return static_cast<int64_t>(size);
                      }};
};

struct MemoryInStream {
  std::vector<char> bytes;
  size_t position = 0;
  clap_istream stream{this, [](const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
                        auto* self = static_cast<MemoryInStream*>(s->ctx);
                        // Never reads past the end: with 10 bytes stored and position 8, a request
                        // for 4 gives 2, and the next one gives 0, which CLAP defines as end of
                        // stream. To read again from the start, set position back to 0.
                        const size_t n = std::min<size_t>(size, self->bytes.size() - self->position);
                        std::memcpy(buffer, self->bytes.data() + self->position, n);
                        self->position += n;
                        return static_cast<int64_t>(n);
                      }};
};

} // namespace zib::test
