/*
 * Declares the records and the abstract interface through which a host asks a component for its
 * buses, switches buses and the component itself on or off, and saves or restores state through an
 * IBStream. Bus queries are keyed by media type, direction and index, and the answer goes into a
 * BusInfo that the caller owns. The order of the virtual functions and of the record fields is the
 * binary contract, so neither may be rearranged.
 */
#pragma once
// VST3 component: the part of a plug-in that owns buses, activation and the host-saved state.
#include "framework/vst3/vst3_base.h"

namespace vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using String128 = char16[128];

constexpr MediaType kAudio = 0;
constexpr MediaType kEvent = 1;
constexpr BusDirection kInput = 0;
constexpr BusDirection kOutput = 1;
constexpr BusType kMain = 0;
constexpr BusType kAux = 1;

struct BusInfo {
  enum : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

class IComponent : public IPluginBase {
public:
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  static constexpr Uid iid = Uid::FromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
  ~IComponent() = default;
};

// Category and flags of an audio component's class information.
constexpr const char* kVstAudioEffectClass = "Audio Module Class";
enum ComponentFlags : uint32 { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

// Three 4-byte fields, 128 two-byte characters and two more 4-byte fields give 12 + 256 + 8 = 276,
// with no padding.
static_assert(sizeof(BusInfo) == 276, "BusInfo must keep the host's layout");

} // namespace vst3
