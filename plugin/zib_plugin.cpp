/*
 * Copies audio through unchanged and, ahead of the copy, measures each block into a tap. The
 * constructor registers the tap with the shared engine and stores the callbacks that build the
 * editor; the destructor withdraws the tap before letting the engine go. ProcessSamples carries
 * the envelope and write index from block to block. Until OnReset has run, both coefficients are 0
 * and the envelope equals the last frame's peak.
 */
#include "plugin/zib_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/product.h"
#include "plugin/editor_layout.h"
#include "plugin/tap_measure.h"

namespace zib {

iplug::PluginConfig MakePluginConfig() {
  iplug::PluginConfig c;
  c.nParams = 0;
  c.nPresets = 1;
  c.channelIO = "1-1 2-2";
  c.pluginName = ProductName;
  c.productName = ProductName;
  c.makerName = MakerName;
  c.vendorVersion = ProductVendorVersion;
  c.uniqueId = iplug::FourCharCode(PluginCode);
  c.makerId = iplug::FourCharCode(MakerCode);
  c.latency = 0;
  c.takesMidiInput = false;
  c.givesMidiOutput = false;
  c.supportsMpe = false;
  c.keepsStateAsChunk = false;
  c.plugType = 0;
  c.hasEditor = true;
  c.editorWidth = EditorWidth;
  c.editorHeight = EditorHeight;
  // The limits are a third and three times the 296 by 711 design: 296 / 3 = 98.67 is cut to 98,
  // and 3 * 711 = 2133.
  c.minWidth = 98;
  c.maxWidth = 888;
  c.minHeight = 237;
  c.maxHeight = 2133;
  c.hostResize = false;
  c.bundleId = "";
  c.appGroupId = "";
  return c;
}

namespace {

constexpr double FallbackSampleRate = 44100.0;
constexpr double AttackSeconds = 0.002;
constexpr double ReleaseSeconds = 0.08;
constexpr float EnvelopeFloor = 1e-9f;

} // namespace

} // namespace zib

Zib::Zib(const iplug::InstanceInfo& info)
    : iplug::PluginBase(zib::MakePluginConfig(), info), engine(zib::GetSharedEngine()) {
  engine->AddAudioTap(&tap);
  mMakeGraphicsFunc = [this] {
    return new iplug::igraphics::IGraphics(*this, zib::EditorWidth, zib::EditorHeight, zib::EditorFps, 1.0f);
  };
  mLayoutFunc = [this](iplug::igraphics::IGraphics* graphics) { zib::LayoutEditor(*graphics, engine, &tap); };
}

Zib::~Zib() {
  SetActive(false); // a host that destroys an active instance skipped its deactivation
  engine->RemoveAudioTap(&tap);
  engine.reset();
}

void Zib::OnReset() {
  double fs = GetSampleRate();
  if (!(fs > 0.0))
    fs = zib::FallbackSampleRate;
  // The share of the distance to the peak that is left after one frame: at 44100 Hz, attack is
  // exp(-1 / 88.2) = 0.9887 and release exp(-1 / 3528) = 0.9997.
  attackCoeff = static_cast<float>(std::exp(-1.0 / (fs * zib::AttackSeconds)));
  releaseCoeff = static_cast<float>(std::exp(-1.0 / (fs * zib::ReleaseSeconds)));
  envelope = 0.0f;
  tap.sampleRate.exchange(static_cast<float>(fs));
}

void Zib::OnActivate(bool active) {
  if (active)
    engine->AddProcessingInstance();
  else
    engine->RemoveProcessingInstance();
}

void Zib::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  ProcessSamples(inputs, outputs, nFrames);
}

void Zib::ProcessBlock(float** inputs, float** outputs, int nFrames) {
  ProcessSamples(inputs, outputs, nFrames);
}

template <typename Sample> void Zib::ProcessSamples(Sample** inputs, Sample** outputs, int nFrames) {
  const int n = NInChansConnected();
  const int m = NOutChansConnected();
  const float inv = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
  uint32_t w = tap.writeIndex.load(std::memory_order_relaxed); // this thread is its only writer
  float e =
      zib::MeasureBlock<Sample>(inputs, n, nFrames, inv, envelope, {attackCoeff, releaseCoeff}, tap.ring, w);

  // Readers load time first: it is stored last, after everything it vouches for.
  tap.writeIndex.store(w);
  // The envelope feeds the next block, so an infinite value would never leave it; the floor ends a
  // decaying tail at exactly 0 before it shrinks into denormals.
  if (!std::isfinite(e) || e < zib::EnvelopeFloor)
    e = 0.0f;
  envelope = e;
  tap.level.store(e);
  // False only while the transport plays without recording.
  tap.live.store(!GetTransportIsRunning() || GetTransportIsRecording());
  tap.time.store(zib::SteadyNanoseconds());

  // Samples travel as bits: a signalling not-a-number or a denormal comes back exactly as it
  // came, whatever the thread's floating-point mode.
  const size_t bytes = static_cast<size_t>(nFrames) * sizeof(Sample);
  for (int j = 0; j < m; ++j) {
    if (n == 0) {
      std::memset(outputs[j], 0, bytes);
      continue;
    }
    // Outputs beyond the inputs repeat the last one: with n = 1 and m = 2, both take inputs[0].
    const Sample* source = inputs[std::min(j, n - 1)];
    if (outputs[j] != source)
      std::memmove(outputs[j], source, bytes); // hosts pass distinct buffers or the same one
  }
}
