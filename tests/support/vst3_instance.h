#pragma once
// One Zib instance in the VST3 test host, created the way hosts do it: ModuleEntry, factory,
// createInstance for the component, then the processor and controller through queryInterface.
#include <cmath>

#include "tests/support/vst3_test_host.h"

namespace zib::test {

class Vst3Instance {
public:
  explicit Vst3Instance(Vst3Module& vst) {
    factory = Ptr<vst3::IPluginFactory>(vst.getFactory());
    if (!factory)
      return;
    vst3::PClassInfo info;
    if (factory->getClassInfo(0, &info) != vst3::kResultOk)
      return;
    void* obj = nullptr;
    if (factory->createInstance(info.cid, vst3::IComponent::iid.bytes, &obj) != vst3::kResultOk)
      return;
    component = Ptr<vst3::IComponent>(static_cast<vst3::IComponent*>(obj));
    processor = Ptr<vst3::IAudioProcessor>::Query(component.get());
    controller = Ptr<vst3::IEditController>::Query(component.get());
  }
  bool IsComplete() const { return component && processor && controller; }
  // Lets go of every reference; the last one destroys the instance.
  void Release() {
    controller.Reset();
    processor.Reset();
    component.Reset();
    factory.Reset();
  }

  // initialize, the arrangement, setupProcessing, setActive and setProcessing.
  bool Start(vst3::int32 sampleSize, vst3::SpeakerArrangement arrangement = vst3::kArrStereo,
             double rate = 48000, vst3::int32 maxFrames = 512) {
    if (component->initialize(nullptr) != vst3::kResultOk)
      return false;
    vst3::SpeakerArrangement in = arrangement, out = arrangement;
    if (processor->setBusArrangements(&in, 1, &out, 1) != vst3::kResultTrue)
      return false;
    vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxFrames, rate};
    return processor->setupProcessing(setup) == vst3::kResultOk &&
           component->setActive(1) == vst3::kResultOk && processor->setProcessing(1) == vst3::kResultOk;
  }
  void Stop() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
  }

  // Runs one block through process(); buffers may be the same object for in-place processing.
  template <typename Sample>
  vst3::tresult Process(BusBuffers<Sample>& in, BusBuffers<Sample>& out, int frames,
                        vst3::ProcessContext* context = nullptr, vst3::IParameterChanges* changes = nullptr) {
    vst3::AudioBusBuffers inBus = BusRecord(in);
    vst3::AudioBusBuffers outBus = BusRecord(out);
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = sizeof(Sample) == 8 ? vst3::kSample64 : vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.processContext = context;
    return processor->process(data);
  }

  Ptr<vst3::IPluginFactory> factory;
  Ptr<vst3::IComponent> component;
  Ptr<vst3::IAudioProcessor> processor;
  Ptr<vst3::IEditController> controller;
};

// A test signal that differs per channel and per frame.
template <typename Sample> void FillSignal(BusBuffers<Sample>& buffers, int frames, double phase = 0) {
  for (size_t c = 0; c < buffers.channels.size(); ++c) {
    for (int i = 0; i < frames; ++i)
      buffers.channels[c][static_cast<size_t>(i)] =
          static_cast<Sample>(0.6 * std::sin(phase + 0.05 * i + 1.3 * static_cast<double>(c)));
  }
}

} // namespace zib::test
