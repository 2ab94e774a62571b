// The plug-in instances' audio taps: registration, freshness, the input level, and how many
// instances may feed them.
#include "engine/engine.h"

#include <algorithm>

namespace zib {
namespace {

constexpr int64_t FreshNanoseconds = 750'000'000;
constexpr double LevelScale = 17800.0;
constexpr int MaxLevel = 4095;

int ScaledLevel(float highest) {
  double x = static_cast<double>(highest) * LevelScale;
  if (x > MaxLevel)
    return MaxLevel;
  if (x < 0.0)
    return 0;
  return static_cast<int>(x);
}

} // namespace

// Thread: UI. A tap registered twice is listed twice.
void Engine::AddAudioTap(AudioTap* tap) {
  std::lock_guard<std::mutex> lock(tapsMutex);
  taps.push_back(tap);
}

// Thread: UI. Removes every entry of the tap; the others keep their order.
void Engine::RemoveAudioTap(AudioTap* tap) {
  std::lock_guard<std::mutex> lock(tapsMutex);
  taps.erase(std::remove(taps.begin(), taps.end(), tap), taps.end());
}

// Thread: activation. The count goes up before the host can run the instance's first block.
void Engine::AddProcessingInstance() {
  processingState.fetch_add((uint64_t{1} << 32) + 1);
  NotifyFrameListeners();
}

// Thread: activation, after the host ran the instance's last block.
void Engine::RemoveProcessingInstance() {
  processingState.fetch_sub(1);
  NotifyFrameListeners();
}

// A tap is fresh when its last block is less than 750 ms old; a stamp ahead of the reading is
// fresh too, and an instance that has processed no block yet (stamp 0) is not.
bool Engine::IsFresh(const AudioTap& tap, int64_t now) const {
  int64_t stamp = tap.time.load();
  return stamp != 0 && now - stamp < FreshNanoseconds;
}

// Thread: game or UI. The clock is read before the lock; the lock is held for the walk only.
// Negative and not-a-number levels never win the comparison.
float Engine::HighestLevel(int64_t now, bool liveOnly, bool& anyFresh) {
  float highest = 0.0f;
  anyFresh = false;
  std::lock_guard<std::mutex> lock(tapsMutex);
  for (const AudioTap* tap : taps) {
    if (!IsFresh(*tap, now))
      continue;
    anyFresh = true;
    if (liveOnly && !tap->live.load())
      continue;
    float level = tap->level.load();
    if (level > highest)
      highest = level;
  }
  return highest;
}

// Thread: UI (the level overlay).
float Engine::PeakTapLevel(bool& anyFresh, bool liveOnly) {
  return HighestLevel(SteadyNanoseconds(), liveOnly, anyFresh);
}

// Thread: game.
bool Engine::IsAudioActive() {
  bool anyFresh = false;
  HighestLevel(SteadyNanoseconds(), false, anyFresh);
  return anyFresh;
}

// Thread: game.
int Engine::ReadLevel() {
  bool anyFresh = false;
  return ScaledLevel(HighestLevel(SteadyNanoseconds(), false, anyFresh));
}

// Thread: game.
int Engine::ReadLiveLevel() {
  bool anyFresh = false;
  return ScaledLevel(HighestLevel(SteadyNanoseconds(), true, anyFresh));
}

// Thread: UI.
void Engine::CopySnapshot(DisplaySnapshot& out) {
  std::lock_guard<std::mutex> lock(displayMutex);
  out = snapshot;
}

} // namespace zib
