/*
 * Answers a host's queries from a vector of class entries that RegisterClass fills beforehand. The
 * class queries look an entry up by index through Find and copy its stored PClassInfo2 out whole,
 * in part or widened; createInstance instead searches by cid and calls the entry's create
 * function. The factory lives by its reference count, which starts at one, and deletes itself when
 * release brings it to zero.
 */
#include "framework/vst3/vst3_plugin_factory.h"

#include <cstring>

namespace vst3 {

namespace {

// Class information texts are ASCII here; widening is a plain copy per character.
template <int N, int M> void Widen(char16 (&to)[N], const char (&from)[M]) {
  static_assert(N == M);
  // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, where a signed
  // char would give 0xFFE9. The terminating zero is copied along with the rest.
  for (int i = 0; i < N; ++i)
    to[i] = static_cast<char16>(static_cast<unsigned char>(from[i]));
}

} // namespace

PluginFactory::PluginFactory(const PFactoryInfo& info, void (*destroyed)(PluginFactory*))
    : factoryInfo(info), onDestroyed(destroyed) {}

PluginFactory::~PluginFactory() {
  // The members are still intact here, since they are destroyed after this body.
  if (onDestroyed)
    onDestroyed(this);
}

void PluginFactory::RegisterClass(const PClassInfo2& info, CreateInstanceFunc create, void* context) {
  classes.push_back(ClassEntry{info, create, context});
}

tresult PluginFactory::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  if (FUnknown::iid.Matches(iid) || IPluginFactory::iid.Matches(iid) || IPluginFactory2::iid.Matches(iid) ||
      IPluginFactory3::iid.Matches(iid)) {
    // The interfaces form one inheritance chain, so a single pointer serves all four accepted
    // identifiers.
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PluginFactory::addRef() { return refCount.fetch_add(1) + 1; }

uint32 PluginFactory::release() {
  const uint32 left = refCount.fetch_sub(1) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info)
    return kInvalidArgument;
  *info = factoryInfo;
  return kResultOk;
}

int32 PluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

// The returned pointer refers into the vector, so a later RegisterClass may invalidate it. With
// two classes, indices 0 and 1 succeed while -1 and 2 give null.
const PluginFactory::ClassEntry* PluginFactory::Find(int32 index) const {
  if (index < 0 || index >= static_cast<int32>(classes.size()))
    return nullptr;
  return &classes[static_cast<size_t>(index)];
}

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const ClassEntry* entry = Find(index);
  if (!info)
    return kInvalidArgument;
  if (!entry)
    return kInvalidArgument;
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const ClassEntry* entry = Find(index);
  if (!info || !entry)
    return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const ClassEntry* entry = Find(index);
  if (!info || !entry)
    return kInvalidArgument;
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  Widen(info->name, entry->info.name);
  info->classFlags = entry->info.classFlags;
  std::memcpy(info->subCategories, entry->info.subCategories, sizeof(info->subCategories));
  Widen(info->vendor, entry->info.vendor);
  Widen(info->version, entry->info.version);
  Widen(info->sdkVersion, entry->info.sdkVersion);
  return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid)
    return kInvalidArgument;
  for (const ClassEntry& entry : classes) {
    // cid is read as 16 raw bytes rather than as terminated text, hence memcmp over the full
    // length. With duplicate identifiers the entry registered first wins.
    if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
      continue;
    FUnknown* instance = entry.create(entry.context);
    if (!instance)
      return kOutOfMemory;
    // The host's reference comes from queryInterface; the creation reference goes either way,
    // so an interface the instance lacks destroys it again.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    // Whatever error the instance returned, the host sees kNoInterface and a null pointer.
    if (result != kResultOk) {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

// The context is neither kept nor counted.
tresult PluginFactory::setHostContext(FUnknown*) { return kResultOk; }

} // namespace vst3
