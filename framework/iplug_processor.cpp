/*
 * Checks the channel layouts once at construction, then carries host blocks to the 64-bit hook.
 * Both entry points store the connected counts first, because the hooks size their loops by them.
 * 64-bit blocks go straight through; 32-bit ones, unless the hook is overridden, are copied slice
 * by slice through one shared buffer, so one instance cannot run two such blocks at once.
 */
#include "framework/iplug_processor.h"

#include <algorithm>
#include <stdexcept>

namespace iplug {

// The layouts are parsed from the member copy of the text, so channelIOText must stay declared
// before layouts. Null text is parsed as an empty string.
IPlugProcessor::IPlugProcessor(const PluginConfig& cfg)
    : config(cfg), channelIOText(cfg.channelIO ? cfg.channelIO : ""), layouts(ParseChannelIO(channelIOText)),
      floatBridge(std::make_unique_for_overwrite<double[]>(2 * MaxChannels * FloatBridgeFrames)) {
  config.channelIO = channelIOText.c_str();
  if (layouts.empty())
    throw std::invalid_argument("invalid channel I/O \"" + channelIOText + "\"");
  for (const ChannelLayout& layout : layouts) {
    if (layout.inputs > MaxChannels || layout.outputs > MaxChannels)
      throw std::invalid_argument("channel layout wider than the framework supports");
  }
  // Each side's maximum is taken separately, so the starting pair need not be a legal layout: 1
  // in/2 out with 2 in/1 out gives 2 and 2.
  connectedInputs = MaxInputs();
  connectedOutputs = MaxOutputs();
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double**, double** outputs, int nFrames) {
  for (int c = 0; c < connectedOutputs; ++c)
    std::fill(outputs[c], outputs[c] + nFrames, 0.0);
}

bool IPlugProcessor::IsLegalLayout(int nInputs, int nOutputs) const {
  return std::any_of(layouts.begin(), layouts.end(),
                     [&](const ChannelLayout& l) { return l.inputs == nInputs && l.outputs == nOutputs; });
}

int IPlugProcessor::MaxInputs() const {
  int most = 0;
  for (const ChannelLayout& l : layouts)
    most = std::max(most, l.inputs);
  return most;
}

int IPlugProcessor::MaxOutputs() const {
  int most = 0;
  for (const ChannelLayout& l : layouts)
    most = std::max(most, l.outputs);
  return most;
}

void IPlugProcessor::SetChannelConnections(int nInputs, int nOutputs) {
  connectedInputs = std::clamp(nInputs, 0, MaxChannels);
  connectedOutputs = std::clamp(nOutputs, 0, MaxChannels);
}

void IPlugProcessor::Reset(double rate) {
  SetSampleRate(rate);
  OnReset();
}

void IPlugProcessor::ClearFloatBridgeOnce() {
  if (floatBridgeCleared)
    return;
  std::fill_n(floatBridge.get(), 2 * MaxChannels * FloatBridgeFrames, 0.0);
  floatBridgeCleared = true;
}

void IPlugProcessor::SetActive(bool nowActive) {
  if (nowActive)
    ClearFloatBridgeOnce(); // before the audio thread may use it
  if (nowActive == activated)
    return;
  activated = nowActive;
  OnActivate(nowActive);
}

void IPlugProcessor::ProcessDouble(double** inputs, int nInputs, double** outputs, int nOutputs,
                                   int nFrames) {
  // Set even for a block of zero frames, which updates the counts without reaching the hook.
  SetChannelConnections(nInputs, nOutputs);
  if (nFrames > 0)
    ProcessBlock(inputs, outputs, nFrames);
}

void IPlugProcessor::ProcessFloat(const float* const* inputs, int nInputs, float* const* outputs,
                                  int nOutputs, int nFrames) {
  SetChannelConnections(nInputs, nOutputs);
  if (nFrames > 0)
    ProcessBlock(const_cast<float**>(inputs), const_cast<float**>(outputs), nFrames);
}

void IPlugProcessor::ProcessBlock(float** inputs, float** outputs, int nFrames) {
  ClearFloatBridgeOnce(); // done already unless the caller never activated
  double* in[MaxChannels] = {};
  double* out[MaxChannels] = {};
  for (int c = 0; c < MaxChannels; ++c) {
    in[c] = floatBridge.get() + c * FloatBridgeFrames;
    out[c] = floatBridge.get() + (MaxChannels + c) * FloatBridgeFrames;
  }
  // A block of 10000 frames runs as slices of 4096, 4096 and 1808.
  for (int start = 0; start < nFrames; start += FloatBridgeFrames) {
    const int frames = std::min(FloatBridgeFrames, nFrames - start);
    for (int c = 0; c < connectedInputs; ++c)
      std::copy(inputs[c] + start, inputs[c] + start + frames, in[c]);
    // The inputs are already copied, so writing outputs over the same host buffers is harmless.
    // The hook must fill every connected output, since out still holds the previous slice.
    ProcessBlock(in, out, frames);
    for (int c = 0; c < connectedOutputs; ++c) {
      for (int i = 0; i < frames; ++i)
        outputs[c][start + i] = static_cast<float>(out[c][i]);
    }
  }
}

} // namespace iplug
