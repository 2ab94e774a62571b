// The scan benchmark's anchor: the least a CLAP plug-in with a Cairo editor on X11 can be. One
// descriptor, an instance that does nothing, and Cairo and Xlib linked as an editor needs them;
// no C++ runtime, no other library.
#include <X11/Xlib.h>
#include <cairo.h>

#include "framework/clap/clap_core.h"

namespace {

const char* const Features[] = {"audio-effect", nullptr};

const clap_plugin_descriptor Descriptor = {CLAP_VERSION, "example.minimal", "Minimal", "Example", "", "",
                                           "",           "1.0.0",           "",        Features};

// Uses each library once, so the module really needs both, as an editor's drawing would.
bool Init(const clap_plugin*) { return cairo_version() > 0 && XDisplayName(nullptr) != nullptr; }
void Destroy(const clap_plugin*) {}
bool Activate(const clap_plugin*, double, uint32_t, uint32_t) { return true; }
void Nothing(const clap_plugin*) {}
bool Start(const clap_plugin*) { return true; }
clap_process_status Process(const clap_plugin*, const clap_process*) { return CLAP_PROCESS_CONTINUE; }
const void* Extension(const clap_plugin*, const char*) { return nullptr; }

const clap_plugin Plugin = {&Descriptor, nullptr, Init,    Destroy, Activate,  Nothing,
                            Start,       Nothing, Nothing, Process, Extension, Nothing};

uint32_t Count(const clap_plugin_factory*) { return 1; }
const clap_plugin_descriptor* Describe(const clap_plugin_factory*, uint32_t index) {
  return index == 0 ? &Descriptor : nullptr;
}
const clap_plugin* Create(const clap_plugin_factory*, const clap_host*, const char* id) {
  for (int i = 0; Descriptor.id[i] != '\0' || id[i] != '\0'; ++i)
    if (Descriptor.id[i] != id[i])
      return nullptr;
  return &Plugin;
}
const clap_plugin_factory Factory = {Count, Describe, Create};

bool EntryInit(const char*) { return true; }
void EntryDeinit() {}
const void* GetFactory(const char* id) {
  for (int i = 0; CLAP_PLUGIN_FACTORY_ID[i] != '\0' || id[i] != '\0'; ++i)
    if (CLAP_PLUGIN_FACTORY_ID[i] != id[i])
      return nullptr;
  return &Factory;
}

} // namespace

extern "C" __attribute__((visibility("default")))
const clap_plugin_entry clap_entry = {CLAP_VERSION, EntryInit, EntryDeinit, GetFactory};
