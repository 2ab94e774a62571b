// The VST3 module's entry: GetPluginFactory with the factory and the one class entry, the VST3
// form of CreatePlugin, and the module count behind InitDll/ExitDll, which the Linux entry
// points ModuleEntry/ModuleExit share (a Windows host calls InitDll and ExitDll alone).
//
// Thread: hosts call every function here from their main thread (GetPluginFactory takes no
// lock for that reason); instance creation is serialised by the module-wide creation lock.
#include <cstring>
#include <mutex>
#include <new>

#include "engine/product.h"
#include "entries/module_export.h"
#include "framework/module_lock.h"
#include "framework/plugin_config.h"
#include "framework/vst3/vst3_module.h"
#include "framework/vst3/vst3_plugin_factory.h"
#include "plugin/zib_plugin.h"

namespace {

using namespace vst3;

// Laid out as the platform's SDK lays out these four words (Uid::FromWords), so hosts show
// the same class ID on every platform.
constexpr Uid ZibClassId = Uid::FromWords(zib::Vst3ClassIdWord1, zib::Vst3ClassIdWord2,
                                          static_cast<uint32>(iplug::FourCharCode(zib::MakerCode)),
                                          static_cast<uint32>(iplug::FourCharCode(zib::PluginCode)));

PluginFactory* gFactory = nullptr; // the module's one factory while the host holds it
int32 gModuleCount = 0;            // InitDll/ModuleEntry minus ExitDll/ModuleExit

PFactoryInfo MakeFactoryInfo() {
  PFactoryInfo info{};
  CopyText(info.vendor, zib::MakerName);
  CopyText(info.url, zib::MakerSite);
  CopyText(info.email, zib::MakerEmail);
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

const PClassInfo2& ZibClassInfo() {
  // Filled on first use, thread-safely, and kept for the module's life.
  static const PClassInfo2 info = [] {
    PClassInfo2 c{};
    std::memcpy(c.cid, ZibClassId.bytes, sizeof(TUID));
    c.cardinality = kManyInstances;
    CopyText(c.category, kVstAudioEffectClass);
    CopyText(c.name, zib::ProductName);
    c.classFlags = kSimpleModeSupported;
    CopyText(c.subCategories, "Fx");
    CopyText(c.vendor, "");
    CopyText(c.version, zib::ProductVersion);
    CopyText(c.sdkVersion, "VST 3.8.1");
    return c;
  }();
  return info;
}

// The VST3 form of CreatePlugin: returns the new instance's audio-processor interface holding
// one reference, or null. A failure while constructing never reaches the host as an exception.
FUnknown* CreatePlugin(void* /*context*/) {
  std::lock_guard<std::mutex> hold(iplug::ModuleCreationLock());
  try {
    Zib* instance = new Zib(iplug::InstanceInfo{});
    return static_cast<IAudioProcessor*>(instance);
  } catch (...) {
    return nullptr;
  }
}

void FactoryDestroyed(PluginFactory* factory) {
  if (gFactory == factory)
    gFactory = nullptr;
}

bool EnterModule(void* hostHandle) {
  if (++gModuleCount == 1)
    return vst3::InitModuleHandle(hostHandle);
  return true;
}

bool LeaveModule() {
  if (--gModuleCount == 0)
    return true; // nothing to undo: the module keeps no state that needs tearing down
  return gModuleCount >= 0;
}

} // namespace

extern "C" {

ZIB_MODULE_EXPORT IPluginFactory* GetPluginFactory() {
  if (gFactory) {
    gFactory->addRef();
    return gFactory;
  }
  auto* factory = new (std::nothrow) PluginFactory(MakeFactoryInfo(), FactoryDestroyed);
  if (!factory)
    return nullptr;
  try {
    factory->RegisterClass(ZibClassInfo(), CreatePlugin, nullptr);
  } catch (...) {
    factory->release();
    return nullptr;
  }
  gFactory = factory;
  return factory;
}

ZIB_MODULE_EXPORT bool InitDll() { return EnterModule(nullptr); }
ZIB_MODULE_EXPORT bool ExitDll() { return LeaveModule(); }

#if !defined(_WIN32)
// Linux hosts call these after loading and before unloading the module.
ZIB_MODULE_EXPORT bool ModuleEntry(void* sharedLibraryHandle) { return EnterModule(sharedLibraryHandle); }
ZIB_MODULE_EXPORT bool ModuleExit() { return LeaveModule(); }
#endif

} // extern "C"
