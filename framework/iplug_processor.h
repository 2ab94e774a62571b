#pragma once
// iplug::IPlugProcessor: the audio side of a plug-in, the same for every format. A format
// wrapper fills the sample rate, the connected channel counts and the transport state, then
// calls ProcessDouble (64-bit hosts) or ProcessFloat (32-bit hosts), which hand the host's own
// buffers to the ProcessBlock of that sample size.
#include <memory>
#include <string>
#include <vector>

#include "framework/channel_io.h"
#include "framework/plugin_config.h"

namespace iplug {

struct TransportState {
  bool running = false;
  bool recording = false;
};

class IPlugProcessor {
public:
  // The most channels on either side of any layout; blocks with more are refused.
  static constexpr int MaxChannels = 2;
  // The longest slice the base's 32-bit hook converts at once; longer blocks run in slices.
  static constexpr int FloatBridgeFrames = 4096;

  // Thread: UI. Throws std::invalid_argument when the channel I/O text names no valid layout
  // or a layout wider than MaxChannels.
  explicit IPlugProcessor(const PluginConfig& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Thread: audio. The per-block hook; channel buffers hold nFrames samples each, as many as
  // NInChansConnected() and NOutChansConnected() say. The base writes silence.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  // Thread: audio. The same hook for 32-bit hosts. The base converts through preallocated
  // 64-bit buffers into the 64-bit hook, for processors that compute in 64 bits only; a
  // processor that works in 32 bits overrides this one too.
  virtual void ProcessBlock(float** inputs, float** outputs, int nFrames);
  // Thread: audio, or whichever thread activates the plug-in; never while a block runs.
  // Called with the sample rate already set.
  virtual void OnReset() {}
  // Thread: the format's activation thread, never while a block runs. The host now lets the
  // instance process blocks (true), or no longer does (false): blocks run only in between.
  virtual void OnActivate(bool) {}

  const PluginConfig& GetConfig() const { return config; }
  const std::vector<ChannelLayout>& GetChannelLayouts() const { return layouts; }
  bool IsLegalLayout(int nInputs, int nOutputs) const;
  int MaxInputs() const;
  int MaxOutputs() const;

  // Thread: audio (as set by the format before the block).
  int NInChansConnected() const { return connectedInputs; }
  int NOutChansConnected() const { return connectedOutputs; }
  double GetSampleRate() const { return sampleRate; }
  bool GetTransportIsRunning() const { return transport.running; }
  bool GetTransportIsRecording() const { return transport.recording; }

  // Format side. Thread: the format's audio or activation thread. No call allocates or locks.
  void SetSampleRate(double rate) { sampleRate = rate; }
  // Counts are clamped to 0..MaxChannels.
  void SetChannelConnections(int nInputs, int nOutputs);
  // A block that carries no transport keeps the last state: formats call this only when the
  // host told them something.
  void SetTransportState(const TransportState& state) { transport = state; }
  // Sets the rate, then calls OnReset.
  void Reset(double rate);
  // Thread: activation. Called before the first block the host may run and after its last one;
  // a change calls OnActivate, a repeated state nothing.
  void SetActive(bool active);
  bool IsActive() const { return activated; }
  // Sets the connections and runs ProcessBlock on the host's own buffers.
  void ProcessDouble(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames);
  // Sets the connections and runs the 32-bit ProcessBlock on the host's own buffers; inputs
  // and outputs may be the same buffers. The hook only reads its inputs.
  void ProcessFloat(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs,
                    int nFrames);

private:
  PluginConfig config;
  std::string channelIOText; // config.channelIO points into this copy
  std::vector<ChannelLayout> layouts;
  int connectedInputs = 0;
  int connectedOutputs = 0;
  double sampleRate = 44100.0;
  TransportState transport;
  bool activated = false; // activation thread only
  // Zeroes the bridge the first time it is called. Thread: activation (SetActive), or the one
  // thread of a caller that processes without activating, as only tests do.
  void ClearFloatBridgeOnce();
  // 2 * MaxChannels slices of FloatBridgeFrames: inputs first, then outputs. Allocated with
  // the instance but written first on activation, so that an instance which is only created
  // and destroyed, as in a host's scan, never touches its pages.
  std::unique_ptr<double[]> floatBridge;
  bool floatBridgeCleared = false;
};

} // namespace iplug
