#pragma once
// The host side of VST3 as the test host needs it: a memory stream, the bypass parameter's
// changes for one block, audio buffers of either sample size, and a module driven through
// its exported entry points.

#include <cstring>
#include <vector>

#include "framework/vst3/vst3_edit_controller.h"
#include "framework/vst3/vst3_factory.h"
#include "tests/support/module_loader.h"

namespace zib::test {

// Host objects live on the test's stack: their counts never delete anything.
template <typename Interface> class StackObject : public Interface {
public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    if (vst3::FUnknown::iid.Matches(iid) || Interface::iid.Matches(iid)) {
      *obj = static_cast<Interface*>(this);
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return 1; }
  vst3::uint32 release() override { return 1; }

protected:
  ~StackObject() = default;
};

class MemoryStream final : public StackObject<vst3::IBStream> {
public:
  std::vector<char> bytes;
  vst3::int64 position = 0;

  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override {
    const vst3::int64 available = static_cast<vst3::int64>(bytes.size()) - position;
    const vst3::int32 n =
        static_cast<vst3::int32>(std::max<vst3::int64>(0, std::min<vst3::int64>(numBytes, available)));
    if (n > 0)
      std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
    position += n;
    if (numBytesRead)
      *numBytesRead = n;
    return vst3::kResultOk;
  }
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override {
    if (numBytes < 0)
      return vst3::kInvalidArgument;
    if (static_cast<size_t>(position) + static_cast<size_t>(numBytes) > bytes.size())
      bytes.resize(static_cast<size_t>(position) + static_cast<size_t>(numBytes));
    std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
    position += numBytes;
    if (numBytesWritten)
      *numBytesWritten = numBytes;
    return vst3::kResultOk;
  }
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override {
    const vst3::int64 base = mode == vst3::kIBSeekSet   ? 0
                             : mode == vst3::kIBSeekCur ? position
                                                        : static_cast<vst3::int64>(bytes.size());
    position = std::max<vst3::int64>(0, base + pos);
    if (result)
      *result = position;
    return vst3::kResultOk;
  }
  vst3::tresult tell(vst3::int64* pos) override {
    if (pos)
      *pos = position;
    return vst3::kResultOk;
  }
};

// One parameter with one point, as a host sends an automation step.
class OneParameterChange final : public vst3::IParameterChanges, public vst3::IParamValueQueue {
public:
  OneParameterChange(vst3::ParamID id, vst3::ParamValue value) : id(id), value(value) {}
  vst3::tresult queryInterface(const vst3::TUID, void** obj) override {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return 1; }
  vst3::uint32 release() override { return 1; }
  vst3::int32 getParameterCount() override { return 1; }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override { return index == 0 ? this : nullptr; }
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID&, vst3::int32&) override { return nullptr; }
  vst3::ParamID getParameterId() override { return id; }
  vst3::int32 getPointCount() override { return 1; }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& v) override {
    if (index != 0)
      return vst3::kInvalidArgument;
    sampleOffset = 0;
    v = value;
    return vst3::kResultOk;
  }
  vst3::tresult addPoint(vst3::int32, vst3::ParamValue, vst3::int32&) override { return vst3::kResultFalse; }

private:
  vst3::ParamID id;
  vst3::ParamValue value;
};

// Channel buffers of one sample size for one bus; the test fills and reads them.
template <typename Sample> struct BusBuffers {
  std::vector<std::vector<Sample>> channels;
  std::vector<Sample*> pointers;
  BusBuffers(int nChannels, int frames)
      : channels(static_cast<size_t>(nChannels), std::vector<Sample>(static_cast<size_t>(frames))) {
    for (auto& c : channels)
      pointers.push_back(c.data());
  }
};

// The host's record of one bus over such buffers, in the sample size of the buffers.
template <typename Sample> vst3::AudioBusBuffers BusRecord(BusBuffers<Sample>& buffers) {
  vst3::AudioBusBuffers bus{};
  bus.numChannels = static_cast<vst3::int32>(buffers.pointers.size());
  if constexpr (sizeof(Sample) == 8)
    bus.channelBuffers64 = buffers.pointers.data();
  else
    bus.channelBuffers32 = buffers.pointers.data();
  return bus;
}

using GetPluginFactoryFunc = vst3::IPluginFactory* (*)();
using ModuleBoolFunc = bool (*)();
using ModuleEntryFunc = bool (*)(void*);

inline const char* Vst3ModulePath() { return ZIB_VST3_MODULE; }

// A host's typical opening: load, the system's entry call (ModuleEntry on Linux, InitDll on
// Windows), factory.
class Vst3Module {
public:
  Vst3Module() : module(Vst3ModulePath()) {
    if (!module.IsLoaded())
      return;
    moduleEntry = module.Function<ModuleEntryFunc>("ModuleEntry");
    moduleExit = module.Function<ModuleBoolFunc>("ModuleExit");
    initDll = module.Function<ModuleBoolFunc>("InitDll");
    exitDll = module.Function<ModuleBoolFunc>("ExitDll");
    getFactory = module.Function<GetPluginFactoryFunc>("GetPluginFactory");
  }
  // The entry and exit calls a host of this system makes after loading and before unloading.
  bool EnterModule() const {
#ifdef _WIN32
    return initDll && initDll();
#else
    return moduleEntry && moduleEntry(nullptr);
#endif
  }
  bool ExitModule() const {
#ifdef _WIN32
    return exitDll && exitDll();
#else
    return moduleExit && moduleExit();
#endif
  }

  LoadedModule module;
  ModuleEntryFunc moduleEntry = nullptr; // Linux modules only

  ModuleBoolFunc moduleExit = nullptr;
  ModuleBoolFunc initDll = nullptr;
  ModuleBoolFunc exitDll = nullptr;
  GetPluginFactoryFunc getFactory = nullptr;
};

// Queries an interface and releases it at scope end.
template <typename Interface> class Ptr {
public:
  Ptr() = default;
  explicit Ptr(Interface* adopted) : p(adopted) {}
  template <typename From> static Ptr Query(From* from) {
    void* obj = nullptr;
    if (from && from->queryInterface(Interface::iid.bytes, &obj) == vst3::kResultOk)
      return Ptr(static_cast<Interface*>(obj));
    return Ptr();
  }
  ~Ptr() { Reset(); }
  Ptr(Ptr&& other) noexcept : p(other.p) { other.p = nullptr; }
  Ptr& operator=(Ptr&& other) noexcept {
    if (this != &other) {
      Reset();
      p = other.p;
      other.p = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (p)
      p->release();
    p = nullptr;
  }
  Interface* operator->() const { return p; }
  Interface* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }

private:
  Interface* p = nullptr;
};

} // namespace zib::test
