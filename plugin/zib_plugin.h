#pragma once
// Zib: the system's one audio processor and the owner of its editor callbacks. The same class
// is built into every deliverable on that deliverable's framework base.
#include <memory>

#include "engine/audio_tap.h"
#include "engine/engine.h"
#include "framework/plugin_base.h"

namespace zib {

// The fixed configuration of all three deliverables.
iplug::PluginConfig MakePluginConfig();

inline constexpr int EditorWidth = 296;
inline constexpr int EditorHeight = 711;
inline constexpr int EditorFps = 60;

} // namespace zib

class Zib final : public iplug::PluginBase {
public:
  // Thread: UI, inside CreatePlugin. Throws when the shared engine cannot be built.
  explicit Zib(const iplug::InstanceInfo& info);
  // Thread: UI.
  ~Zib() override;

  // Thread: audio. Passes every input through and measures the block into the tap; takes no
  // lock, allocates nothing, reads the clock once. 64-bit and 32-bit hosts each run in their
  // own sample size: samples are copied as they are, never converted.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void ProcessBlock(float** inputs, float** outputs, int nFrames) override;
  // Thread: audio or activation, never during a block.
  void OnReset() override;
  // Thread: activation. Tells the engine how many instances may feed taps, so that editors
  // know when no tap can change.
  void OnActivate(bool active) override;

  const std::shared_ptr<zib::Engine>& GetEngine() const { return engine; }
  zib::AudioTap& GetTap() { return tap; }
  float GetEnvelope() const { return envelope; }
  float GetAttackCoeff() const { return attackCoeff; }
  float GetReleaseCoeff() const { return releaseCoeff; }

private:
  template <typename Sample> void ProcessSamples(Sample** inputs, Sample** outputs, int nFrames);

  std::shared_ptr<zib::Engine> engine;
  zib::AudioTap tap;
  // The audio path's own state, touched by ProcessBlock and OnReset alone.
  float envelope = 0.0f;
  float attackCoeff = 0.0f;
  float releaseCoeff = 0.0f;
};
