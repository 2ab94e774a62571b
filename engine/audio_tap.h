#pragma once
// What one plug-in instance's audio thread tells the rest of the system about its input.
// Owned by the instance; the engine and the display control only hold pointers to it.
// Thread: written by the instance's audio thread (sampleRate by OnReset), read anywhere, lock-free.
#include <atomic>
#include <cstdint>

namespace zib {

struct AudioTap {
  static constexpr int RingSize = 4096;

  std::atomic<float> level{0.0f}; // peak envelope, 1.0 = full scale
  std::atomic<int64_t> time{0};   // steady clock ns at the end of the last block; 0 = none yet. Written last.
  std::atomic<bool> live{true};   // transport not playing back, or recording
  std::atomic<float> ring[RingSize] = {}; // mono mean per frame, relaxed
  std::atomic<uint32_t> writeIndex{0};
  std::atomic<float> sampleRate{48000.0f};
};

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "the audio path must never take a lock");

} // namespace zib
