#pragma once
// vst3::PluginFactory: the factory object a module hands out from GetPluginFactory. It answers
// the host's factory and class queries from registered class entries and creates instances
// through each entry's create function.
//
// Thread: hosts call a factory from their main thread; reference counting is atomic anyway,
// because some hosts release from a scanning thread.
#include <atomic>
#include <vector>

#include "framework/vst3/vst3_factory.h"

namespace vst3 {

// Returns a new instance holding one reference, or null when none could be made. Never throws.
using CreateInstanceFunc = FUnknown* (*)(void* context);

class PluginFactory final : public IPluginFactory3 {
public:
  // onDestroyed runs from the destructor, when the last reference went.
  PluginFactory(const PFactoryInfo& info, void (*onDestroyed)(PluginFactory*));
  PluginFactory(const PluginFactory&) = delete;
  PluginFactory& operator=(const PluginFactory&) = delete;

  // Thread: the module's entry, before the factory is handed to anyone.
  void RegisterClass(const PClassInfo2& info, CreateInstanceFunc create, void* context);

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

private:
  struct ClassEntry {
    PClassInfo2 info;
    CreateInstanceFunc create;
    void* context;
  };
  ~PluginFactory();
  const ClassEntry* Find(int32 index) const;

  std::atomic<uint32> refCount{1};
  PFactoryInfo factoryInfo;
  void (*onDestroyed)(PluginFactory*);
  std::vector<ClassEntry> classes;
};

} // namespace vst3
