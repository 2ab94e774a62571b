#pragma once
// iplug::IPlugVST3: a single-component VST3 effect. One object is the component, the audio
// processor and the edit controller; the host finds each through queryInterface. Buses follow
// the configuration's channel I/O (one main input and one main output bus; every layout of the
// configuration is accepted as a mono or stereo arrangement, others are refused). The only
// parameter is the wrapper's bypass; the host-saved state holds nothing else.
//
// Thread: the host's main thread for everything but process/setProcessing (audio thread) and
// the reference count (any thread). Lifetime: reference counted; the last release deletes the
// object through the processor's virtual destructor.
#include <atomic>

#include "framework/igraphics/editor_delegate.h"
#include "framework/iplug_processor.h"
#include "framework/vst3/vst3_edit_controller.h"

namespace iplug {

namespace vst3_detail {

// IComponent and IEditController both name their state calls setState/getState; these two
// layers give each interface's slots their own implementation.
class ComponentSide : public vst3::IComponent {
public:
  vst3::tresult setState(vst3::IBStream* state) final { return SetComponentState(state); }
  vst3::tresult getState(vst3::IBStream* state) final { return GetComponentState(state); }

protected:
  ~ComponentSide() = default;
  virtual vst3::tresult SetComponentState(vst3::IBStream* state) = 0;
  virtual vst3::tresult GetComponentState(vst3::IBStream* state) = 0;
};

class ControllerSide : public vst3::IEditController {
public:
  vst3::tresult setState(vst3::IBStream* state) final { return SetControllerState(state); }
  vst3::tresult getState(vst3::IBStream* state) final { return GetControllerState(state); }

protected:
  ~ControllerSide() = default;
  virtual vst3::tresult SetControllerState(vst3::IBStream* state) = 0;
  virtual vst3::tresult GetControllerState(vst3::IBStream* state) = 0;
};

} // namespace vst3_detail

class IPlugVST3 : public IPlugProcessor,
                  public igraphics::IGEditorDelegate,
                  public vst3_detail::ComponentSide,
                  public vst3::IAudioProcessor,
                  public vst3_detail::ControllerSide,
                  public vst3::IProcessContextRequirements {
public:
  // The bypass parameter's id: the four characters "bpas".
  static constexpr vst3::ParamID BypassParamId = 0x62706173;

  // A VST3 instance is made from nothing but its class.
  struct InstanceInfo {};

  // Thread: UI. Throws what the processor base throws for a bad configuration.
  IPlugVST3(const PluginConfig& config, const InstanceInfo& info);
  ~IPlugVST3() override;

  // FUnknown (all interfaces share one count).
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  vst3::uint32 release() override;

  // IPluginBase: a single component may be initialised once per interface; both are one here.
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  // IComponent.
  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                           vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;

  // IAudioProcessor.
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                  vst3::SpeakerArrangement& arr) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  // Thread: audio.
  vst3::tresult setProcessing(vst3::TBool state) override;
  // Thread: audio. No allocation, no lock.
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override;

  // IEditController.
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  vst3::int32 getParameterCount() override;
  vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                      vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // IProcessContextRequirements: the transport state is all this wrapper reads.
  vst3::uint32 getProcessContextRequirements() override;

  bool IsBypassed() const { return bypassed.load(std::memory_order_relaxed); }

protected:
  vst3::tresult SetComponentState(vst3::IBStream* state) override;
  vst3::tresult GetComponentState(vst3::IBStream* state) override;
  vst3::tresult SetControllerState(vst3::IBStream* state) override;
  vst3::tresult GetControllerState(vst3::IBStream* state) override;

private:
  // Thread: audio.
  void ReadParameterChanges(vst3::IParameterChanges* changes);
  void PassThrough(vst3::ProcessData& data, int nIn, int nOut);
  static void FollowInputSilence(vst3::ProcessData& data, int nIn, int nOut);

  std::atomic<vst3::uint32> refCount{1};
  vst3::FUnknown* hostContext = nullptr;
  vst3::IComponentHandler* componentHandler = nullptr;
  bool initialized = false;
  // Audio is processed only while both are set, whichever of setActive and setProcessing came
  // first (hosts differ). Thread: active is written on the UI thread, processing on either;
  // process reads both.
  std::atomic<bool> active{false};
  std::atomic<bool> processing{false};
  // Thread: audio writes from parameter changes, UI from the controller; relaxed is enough,
  // the flag orders nothing else.
  std::atomic<bool> bypassed{false};
  int inputChannels;  // current arrangement of the one input bus
  int outputChannels; // and of the one output bus
  vst3::int32 sampleSize = vst3::kSample32;
};

} // namespace iplug
