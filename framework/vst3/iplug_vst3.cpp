/*
 * Adapts the processor base to a VST3 host: host calls arrive on several interfaces of one object
 * and end up in the base's Reset, SetActive and Process calls. The host sets the arrangements and
 * the sample rate first, because activation resets the processor with that rate and freezes the
 * layout. Each block then takes in parameter changes and transport, sets the silence flags, and
 * either copies the input or runs the processor. The bypass flag is the state shared by both
 * sides: parameter changes, the controller and a loaded state all write the same atomic.
 */
#include "framework/vst3/iplug_vst3.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/vst3/vst3_editor_view.h"

namespace iplug {

using namespace vst3;

namespace {

// The result -1 is kept apart from 0, which setBusArrangements uses for a direction that has no
// bus.
int ChannelsOf(SpeakerArrangement arrangement) {
  if (arrangement == kArrMono)
    return 1;
  if (arrangement == kArrStereo)
    return 2;
  return -1; // anything else is refused
}

// Counts other than 1 and 2 give the empty arrangement, so a direction set to 0 channels reports
// no speakers.
SpeakerArrangement ArrangementOf(int channels) {
  return channels == 1 ? kArrMono : channels == 2 ? kArrStereo : kArrEmpty;
}

// Copies at most 127 characters and zeroes the rest, so the field is terminated even for a longer
// text. The cast through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
void CopyText16(String128 field, const char* text) {
  int i = 0;
  for (; text[i] != 0 && i < 127; ++i)
    field[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
  for (; i < 128; ++i)
    field[i] = 0;
}

// The component state: the bypass flag as one little-endian 32-bit integer.
constexpr int32 StateSize = 4;

} // namespace

IPlugVST3::IPlugVST3(const PluginConfig& config, const InstanceInfo&)
    : IPlugProcessor(config), inputChannels(MaxInputs()), outputChannels(MaxOutputs()) {
  // Start with the widest layout whose input count fits it, so the buses describe a legal pair.
  if (!IsLegalLayout(inputChannels, outputChannels)) {
    // Both counts come from the same entry, so they form a declared pair. back() needs a list with
    // at least one layout.
    const auto& layouts = GetChannelLayouts();
    inputChannels = layouts.back().inputs;
    outputChannels = layouts.back().outputs;
  }
}

// Drops the references still held when the host skipped terminate, which sets both pointers to
// null after releasing them.
IPlugVST3::~IPlugVST3() {
  if (componentHandler)
    componentHandler->release();
  if (hostContext)
    hostContext->release();
}

// Each interface is a separate base subobject with its own vtable, so the pointer must be cast to
// that base before it is stored as void*. FUnknown and IPluginBase are answered through
// IComponent, which gives the object one stable identity. An unknown id leaves null in *obj.
tresult IPlugVST3::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  void* found = nullptr;
  if (FUnknown::iid.Matches(iid) || IPluginBase::iid.Matches(iid) || IComponent::iid.Matches(iid))
    found = static_cast<IComponent*>(this);
  else if (IAudioProcessor::iid.Matches(iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (IEditController::iid.Matches(iid))
    found = static_cast<IEditController*>(this);
  else if (IProcessContextRequirements::iid.Matches(iid))
    found = static_cast<IProcessContextRequirements*>(this);
  *obj = found;
  if (!found)
    return kNoInterface;
  // This reference belongs to the caller, who gives it back with release.
  addRef();
  return kResultOk;
}

// Relaxed order is enough, since a caller can only add a reference through one that already keeps
// the object alive.
uint32 IPlugVST3::addRef() { return refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

// The count starts at 1 for the creator. Acquire-release order makes the writes of other threads,
// done before they let go, visible to the thread that deletes. The result is held in a local
// because the members are gone after the delete.
uint32 IPlugVST3::release() {
  const uint32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult IPlugVST3::initialize(FUnknown* context) {
  // Hosts that see the controller in the component may initialise it a second time through
  // its controller interface; the first context stays.
  if (initialized)
    return kResultOk;
  initialized = true;
  if (context) {
    // The pointer outlives this call, so it needs its own reference; terminate or the destructor
    // releases it.
    context->addRef();
    hostContext = context;
  }
  return kResultOk;
}

// Undoes initialize and setComponentHandler. Deactivation comes first, while the host objects are
// still held, and clearing the initialised flag at the end lets a later initialize take a new
// context.
tresult IPlugVST3::terminate() {
  if (active.load())
    setActive(false);
  processing.store(false); // an instance initialised again starts from the beginning
  if (componentHandler) {
    componentHandler->release();
    componentHandler = nullptr;
  }
  if (hostContext) {
    hostContext->release();
    hostContext = nullptr;
  }
  initialized = false;
  return kResultOk;
}

tresult IPlugVST3::getControllerClassId(TUID) { return kNotImplemented; } // the controller is this object

tresult IPlugVST3::setIoMode(IoMode) { return kResultOk; }

// Event buses are reported as absent. An audio direction has one bus as soon as some layout gives
// it channels, whatever the current arrangement is.
int32 IPlugVST3::getBusCount(MediaType type, BusDirection dir) {
  if (type != kAudio)
    return 0;
  return (dir == kInput ? MaxInputs() : MaxOutputs()) > 0 ? 1 : 0;
}

tresult IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  if (type != kAudio || index != 0 || getBusCount(type, dir) == 0)
    return kInvalidArgument;
  std::memset(&bus, 0, sizeof(bus));
  bus.mediaType = kAudio;
  bus.direction = dir;
  // Follows the arrangement in force, so the answer can change after setBusArrangements.
  bus.channelCount = dir == kInput ? inputChannels : outputChannels;
  CopyText16(bus.name, dir == kInput ? "Input" : "Output");
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

// Only checks that the bus exists. The requested state is not stored; process goes by the buffers
// it is handed.
tresult IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
  return type == kAudio && index == 0 && getBusCount(type, dir) == 1 ? kResultOk : kInvalidArgument;
}

tresult IPlugVST3::setActive(TBool state) {
  // The processing flag stays as it is: a host may call setProcessing before setActive, or
  // deactivate and activate again without calling it in between.
  if (!state) {
    // Cleared before the processor is told, so blocks that start from here on are refused.
    active.store(false);
    SetActive(false);
    return kResultOk;
  }
  // A repeated activation does nothing, which spares a running processor a reset.
  if (!active.load()) {
    Reset(GetSampleRate()); // the rate from setupProcessing; OnReset clears the measurement
    SetActive(true);
    active.store(true); // after the reset, which the audio thread then sees done
  }
  return kResultOk;
}

// Refused while active, so the channel counts hold still during processing. The bus counts must
// match exactly, and as they are 0 or 1, only element 0 is read.
tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
  if (active.load() || numIns != getBusCount(kAudio, kInput) || numOuts != getBusCount(kAudio, kOutput))
    return kResultFalse;
  // A missing bus counts as 0 channels, while a bus announced with a null array gives -1 and is
  // refused.
  const int in = numIns ? (inputs ? ChannelsOf(inputs[0]) : -1) : 0;
  const int out = numOuts ? (outputs ? ChannelsOf(outputs[0]) : -1) : 0;
  if (in < 0 || out < 0 || !IsLegalLayout(in, out))
    return kResultFalse;
  // Stored only after both directions passed, so a refusal leaves the previous pair whole.
  inputChannels = in;
  outputChannels = out;
  return kResultTrue;
}

tresult IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  if (index != 0 || getBusCount(kAudio, dir) == 0)
    return kInvalidArgument;
  arr = ArrangementOf(dir == kInput ? inputChannels : outputChannels);
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

// The clamp comes before the cast because -1 would turn into 4294967295 samples.
uint32 IPlugVST3::getLatencySamples() { return static_cast<uint32>(std::max(0, GetConfig().latency)); }

// The size is checked first, so a refused setup changes nothing. The rate takes effect through the
// Reset in setActive, hence this call has to come before activation.
tresult IPlugVST3::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    return kResultFalse;
  sampleSize = setup.symbolicSampleSize;
  SetSampleRate(setup.sampleRate);
  return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool state) {
  processing.store(state != 0);
  return kResultOk;
}

uint32 IPlugVST3::getTailSamples() { return 0; }

uint32 IPlugVST3::getProcessContextRequirements() { return kNeedTransportState; }

// Runs at the start of each block. Queues for other ids are skipped, and the flag keeps its value
// when no point can be read.
void IPlugVST3::ReadParameterChanges(IParameterChanges* changes) {
  if (!changes)
    return;
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue || queue->getParameterId() != BypassParamId)
      continue;
    // With the points 0.2 at offset 0 and 1.0 at offset 200, the last one is read and the whole
    // block is bypassed.
    const int32 points = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0;
    // A flag has no meaning inside a block: the last point holds for the whole of it.
    if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
      bypassed.store(value >= 0.5, std::memory_order_relaxed);
  }
}

// Mono to stereo copies input 0 to both outputs; stereo to mono keeps input 0 and drops input 1.
// Without input the outputs are cleared, since their buffers may hold old data. Hosts may process
// in place, and then the copy is skipped.
void IPlugVST3::PassThrough(ProcessData& data, int nIn, int nOut) {
  const int frames = data.numSamples;
  for (int c = 0; c < nOut; ++c) {
    if (data.symbolicSampleSize == kSample64) {
      double* out = data.outputs[0].channelBuffers64[c];
      if (nIn == 0)
        std::fill(out, out + frames, 0.0);
      else if (const double* in = data.inputs[0].channelBuffers64[std::min(c, nIn - 1)]; in != out)
        std::copy(in, in + frames, out);
    } else {
      float* out = data.outputs[0].channelBuffers32[c];
      if (nIn == 0)
        std::fill(out, out + frames, 0.0f);
      else if (const float* in = data.inputs[0].channelBuffers32[std::min(c, nIn - 1)]; in != out)
        std::copy(in, in + frames, out);
    }
  }
}

// Each output channel carries the input channel that the processor and PassThrough copy into
// it (the last input for outputs beyond the inputs), so it is silent exactly when that input
// is; with no input every output is silent.
void IPlugVST3::FollowInputSilence(ProcessData& data, int nIn, int nOut) {
  if (data.numOutputs < 1 || !data.outputs)
    return;
  // Taken into a local before the output flags are written.
  const uint64 inFlags = nIn > 0 ? data.inputs[0].silenceFlags : 0;
  uint64 outFlags = 0;
  // With one silent input (flags 1) and two outputs, both read bit 0 and the result is 3. With two
  // inputs and flags 2, only output 1 is marked.
  for (int c = 0; c < nOut; ++c) {
    if (nIn == 0 || ((inFlags >> std::min(c, nIn - 1)) & 1) != 0)
      outFlags |= uint64{1} << c;
  }
  data.outputs[0].silenceFlags = outFlags;
}

// Parameter changes are read before the early returns, so they count even in a call without audio
// and a bypass change already applies to its own block.
tresult IPlugVST3::process(ProcessData& data) {
  ReadParameterChanges(data.inputParameterChanges);
  // Without a context the processor keeps the transport state it was last given.
  if (data.processContext) {
    const uint32 state = data.processContext->state;
    SetTransportState(
        TransportState{(state & ProcessContext::kPlaying) != 0, (state & ProcessContext::kRecording) != 0});
  }
  // A call without audio only carries parameter changes; hosts flush them in any state.
  if (data.numSamples <= 0 || (data.numInputs == 0 && data.numOutputs == 0))
    return kResultOk;
  if (!active.load() || !processing.load())
    return kNotInitialized; // audio outside setActive(true) and setProcessing(true) is refused
  if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64)
    return kInvalidArgument;

  // The two buffer pointers share a union, so testing the 32-bit one covers 64-bit blocks too. An
  // absent bus or null array becomes 0 channels, and the host's count is clamped before it is used
  // as a loop bound.
  auto channels = [](const AudioBusBuffers* bus, int32 count) {
    if (count < 1 || !bus || !bus[0].channelBuffers32)
      return 0;
    return std::clamp<int>(bus[0].numChannels, 0, MaxChannels);
  };
  const int nIn = channels(data.inputs, data.numInputs);
  const int nOut = channels(data.outputs, data.numOutputs);
  FollowInputSilence(data, nIn, nOut);

  if (IsBypassed()) {
    PassThrough(data, nIn, nOut);
  } else if (data.symbolicSampleSize == kSample64) {
    // Bus 0 is touched only when its channel count is above 0; otherwise the processor gets null
    // and 0.
    ProcessDouble(nIn ? data.inputs[0].channelBuffers64 : nullptr, nIn,
                  nOut ? data.outputs[0].channelBuffers64 : nullptr, nOut, data.numSamples);
  } else {
    ProcessFloat(nIn ? data.inputs[0].channelBuffers32 : nullptr, nIn,
                 nOut ? data.outputs[0].channelBuffers32 : nullptr, nOut, data.numSamples);
  }
  return kResultOk;
}

// Bypass on is saved as the bytes 1, 0, 0, 0. A short write counts as a failure, so the host does
// not take a cut-off state for a good one.
tresult IPlugVST3::GetComponentState(IBStream* state) {
  if (!state)
    return kInvalidArgument;
  const uint32 flag = IsBypassed() ? 1 : 0;
  unsigned char bytes[StateSize] = {static_cast<unsigned char>(flag), 0, 0, 0};
  int32 written = 0;
  if (state->write(bytes, StateSize, &written) != kResultOk || written != StateSize)
    return kResultFalse;
  return kResultOk;
}

// Any non-zero byte among the four means bypassed. A short or failed read switches bypass off
// instead of keeping the old value.
tresult IPlugVST3::SetComponentState(IBStream* state) {
  if (!state)
    return kInvalidArgument;
  unsigned char bytes[StateSize] = {};
  int32 got = 0;
  // An empty stream (a host's default state) is no error: nothing is bypassed then.
  if (state->read(bytes, StateSize, &got) != kResultOk || got != StateSize)
    got = 0;
  bypassed.store(got == StateSize && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0,
                 std::memory_order_relaxed);
  return kResultOk;
}

// The controller side has nothing of its own to save, so the stream is left untouched; bypass
// travels in the component state.
tresult IPlugVST3::SetControllerState(IBStream* state) { return state ? kResultOk : kInvalidArgument; }
tresult IPlugVST3::GetControllerState(IBStream* state) { return state ? kResultOk : kInvalidArgument; }

// The host hands the component's state to the controller as well. Both are this object, so reading
// it again sets the same flag.
tresult IPlugVST3::setComponentState(IBStream* state) { return SetComponentState(state); }

int32 IPlugVST3::getParameterCount() { return 1; }

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  if (paramIndex != 0)
    return kInvalidArgument;
  std::memset(&info, 0, sizeof(info));
  info.id = BypassParamId;
  CopyText16(info.title, "Bypass");
  CopyText16(info.shortTitle, "Bypass");
  CopyText16(info.units, "");
  // One step means two positions, which hosts show as a switch.
  info.stepCount = 1;
  info.defaultNormalizedValue = 0;
  info.unitId = kRootUnitId;
  info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
  return kResultOk;
}

// The 0.5 threshold is the same in every conversion and in the flag itself, so 0.5 reads "On" and
// 0.49 "Off" everywhere.
tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  if (id != BypassParamId || !string)
    return kInvalidArgument;
  CopyText16(string, valueNormalized >= 0.5 ? "On" : "Off");
  return kResultOk;
}

// Matches exactly and with regard to case: "on" is refused, and the output value then stays as it
// was.
tresult IPlugVST3::getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) {
  if (id != BypassParamId || !string)
    return kInvalidArgument;
  const std::u16string_view text(string);
  if (text == u"On" || text == u"1") {
    valueNormalized = 1;
    return kResultOk;
  }
  if (text == u"Off" || text == u"0") {
    valueNormalized = 0;
    return kResultOk;
  }
  return kResultFalse;
}

ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  return id == BypassParamId ? (valueNormalized >= 0.5 ? 1.0 : 0.0) : 0.0;
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return id == BypassParamId ? (plainValue >= 0.5 ? 1.0 : 0.0) : 0.0;
}

// Reads the live flag, so it also shows changes that arrived with audio blocks.
ParamValue IPlugVST3::getParamNormalized(ParamID id) {
  return id == BypassParamId && IsBypassed() ? 1.0 : 0.0;
}

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
  if (id != BypassParamId)
    return kInvalidArgument;
  bypassed.store(value >= 0.5, std::memory_order_relaxed);
  return kResultOk;
}

// A handler already held returns early and takes no second reference. The new one is referenced
// before the old one is released; null just drops the old one.
tresult IPlugVST3::setComponentHandler(IComponentHandler* handler) {
  if (handler == componentHandler)
    return kResultOk;
  if (handler)
    handler->addRef();
  if (componentHandler)
    componentHandler->release();
  componentHandler = handler;
  return kResultOk;
}

// Null is the answer for a plug-in without an editor, another view type, or failed allocation.
IPlugView* IPlugVST3::createView(FIDString name) {
  if (!GetConfig().hasEditor || !name || std::strcmp(name, kViewTypeEditor) != 0)
    return nullptr;
  return new (std::nothrow) EditorView(*this, GetConfig().editorWidth, GetConfig().editorHeight);
}

} // namespace iplug
