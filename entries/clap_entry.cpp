// The CLAP module's entry: the exported entry record, the plug-in factory and the one
// plug-in descriptor, and the CLAP form of CreatePlugin.
//
// Thread: ClapEntryInit runs before every other call into the module and ClapEntryDeinit
// after all of them; the factory's functions may be called from any thread between them and
// only read the descriptor pointer and constant records.
#include <cstring>
#include <mutex>
#include <new>

#include "engine/product.h"
#include "entries/module_export.h"
#include "framework/clap/clap_core.h"
#include "framework/module_lock.h"
#include "plugin/zib_plugin.h"

namespace {

constexpr const char* ClapFeatures[] = {"audio-effect", "utility", nullptr};

clap_plugin_descriptor* ClapDescriptor = nullptr;

// Deletes a descriptor a host left behind without calling ClapEntryDeinit. Registered when the
// module starts, run when it is unloaded.
struct DescriptorCleanup {
  ~DescriptorCleanup() {
    delete ClapDescriptor;
    ClapDescriptor = nullptr;
  }
} descriptorCleanup;

bool ClapEntryInit(const char* /*pluginPath*/) {
  auto* fresh = new (std::nothrow) clap_plugin_descriptor{};
  if (!fresh)
    return false;
  clap_plugin_descriptor* previous = ClapDescriptor;
  ClapDescriptor = fresh;
  delete previous;
  fresh->clap_version = CLAP_VERSION;
  fresh->id = zib::ClapId;
  fresh->name = zib::ProductName;
  fresh->vendor = zib::MakerName;
  fresh->url = zib::MakerSite;
  fresh->manual_url = zib::MakerManualUrl;
  fresh->support_url = zib::MakerSite;
  fresh->version = zib::ProductVersion;
  fresh->description =
      "Zib virtual pet buffer - a clean pass-through with a critterpod that levels up while you play";
  fresh->features = ClapFeatures;
  return true;
}

void ClapEntryDeinit() {
  delete ClapDescriptor;
  ClapDescriptor = nullptr;
}

uint32_t ClapFactoryGetPluginCount(const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* ClapFactoryGetDescriptor(const clap_plugin_factory*, uint32_t index) {
  return index == 0 ? ClapDescriptor : nullptr;
}

// The CLAP form of CreatePlugin. Construction is serialised by the module-wide lock; a failure
// while constructing (the engine cannot start, memory runs out) gives the host null, never an
// exception.
const clap_plugin* CreatePlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
  const clap_plugin_descriptor* descriptor = ClapDescriptor;
  if (!descriptor || !pluginId || std::strcmp(pluginId, descriptor->id) != 0)
    return nullptr;
  if (!host || !clap_version_is_compatible(host->clap_version))
    return nullptr;
  std::lock_guard<std::mutex> hold(iplug::ModuleCreationLock());
  try {
    Zib* instance = new Zib(iplug::InstanceInfo{descriptor, host});
    return instance->GetClapPlugin();
  } catch (...) {
    return nullptr;
  }
}

const void* ClapEntryGetFactory(const char* factoryId);

} // namespace

extern "C" {

ZIB_MODULE_EXPORT extern const clap_plugin_factory clap_factory = {ClapFactoryGetPluginCount,
                                                                   ClapFactoryGetDescriptor, CreatePlugin};

ZIB_MODULE_EXPORT extern const clap_plugin_entry clap_entry = {CLAP_VERSION, ClapEntryInit, ClapEntryDeinit,
                                                               ClapEntryGetFactory};

} // extern "C"

namespace {

const void* ClapEntryGetFactory(const char* factoryId) {
  if (factoryId && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
    return &clap_factory;
  return nullptr;
}

} // namespace
