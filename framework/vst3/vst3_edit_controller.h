/*
 * Describes parameters to the host and carries their values both ways through a pair of abstract
 * interfaces. The host implements IComponentHandler and passes it in through setComponentHandler;
 * the controller then reports a user's edit to it as beginEdit, performEdit and endEdit. Changes
 * from the host's side arrive through setParamNormalized. The order of the virtual functions in
 * both classes is part of the binary contract.
 */
#pragma once
// VST3 edit controller: parameters, the controller's own state and the editor view factory,
// plus the host's handler through which parameter edits travel back.
#include "framework/vst3/vst3_audio_processor.h"

namespace vst3 {

class IPlugView;

struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};

constexpr int32 kRootUnitId = 0;

class IComponentHandler : public FUnknown {
public:
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
  static constexpr Uid iid = Uid::FromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
  ~IComponentHandler() = default;
};

// setComponentState receives the component's saved state so that the controller can match it,
// while setState and getState deal with the controller's own data. The iid declared here hides the
// one inherited from IPluginBase.
class IEditController : public IPluginBase {
public:
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
  static constexpr Uid iid = Uid::FromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
  ~IEditController() = default;
};

// The view name a host asks createView for.
constexpr const char* kViewTypeEditor = "editor";

// 4 + 3 * 256 + 4 = 776 bytes come before the default value. As 776 is a multiple of 8, the 8-byte
// value needs no padding, and 776 + 8 + 4 + 4 = 792.
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo must keep the host's layout");

} // namespace vst3
