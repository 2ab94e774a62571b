/*
 * Defines the fixed-size records a factory fills in and a chain of three interfaces that hand them
 * out. A host counts the classes, reads a class's record by index, and passes the cid it found to
 * createInstance together with the iid it wants. Each later interface only appends virtual
 * functions, so an IPluginFactory3 pointer also serves callers that know just the earlier ones.
 */
#pragma once
// VST3 plug-in factory: the records a host reads before it creates anything, and the three
// factory interfaces. Records use natural alignment, as the SDK has them on Linux.
#include "framework/vst3/vst3_base.h"

namespace vst3 {

struct PFactoryInfo {
  enum : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kLicenseCheck = 2,
    kComponentNonDiscardable = 8,
    kUnicode = 16
  };
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};

constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};

struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

// Here name, vendor, version and sdkVersion are 16-bit text while category and subCategories stay
// char, so this record cannot be copied whole from a PClassInfo2.
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char category[32];
  char16 name[64];
  uint32 classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
  static constexpr Uid iid = Uid::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
  static constexpr Uid iid = Uid::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
  static constexpr Uid iid = Uid::FromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
  ~IPluginFactory3() = default;
};

// The entry point every VST3 module exports.
using GetFactoryProc = IPluginFactory* (*)();

// PClassInfo is 16 + 4 + 32 + 64 = 116, and PClassInfo2 adds 4 + 128 + 3 * 64 to reach 440. In
// PClassInfoW four 64-character fields double in size, adding 256 for 696.
static_assert(sizeof(PFactoryInfo) == 452 && sizeof(PClassInfo) == 116 && sizeof(PClassInfo2) == 440 &&
                  sizeof(PClassInfoW) == 696,
              "VST3 factory records must keep the host's layout");

} // namespace vst3
