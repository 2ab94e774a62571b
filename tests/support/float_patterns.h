#pragma once
// Test support: 32-bit sample patterns for pass-through checks. A pass-through must hand back
// every pattern bit for bit: signalling NaNs unquieted, denormals unflushed, whatever the
// thread's floating-point mode.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zib::test {

// count consecutive patterns from first (wrapping at 2^32) as floats.
inline void FillPatterns(float* out, size_t count, uint32_t first) {
  for (size_t i = 0; i < count; ++i)
    out[i] = std::bit_cast<float>(first + static_cast<uint32_t>(i));
}

// The patterns a float conversion or an arithmetic pass would change, with some others: every
// denormal and every NaN of both signs, zeros, infinities, the normal range's edges, and a
// stride through all other patterns.
inline std::vector<uint32_t> FragilePatterns() {
  std::vector<uint32_t> patterns;
  for (uint32_t sign : {0u, 0x80000000u}) {
    for (uint32_t m = 0; m < (1u << 23); ++m) {
      patterns.push_back(sign | m);               // zero and the denormals
      patterns.push_back(sign | 0x7f800000u | m); // infinity and the NaNs, quiet and signalling
    }
    for (uint32_t edge : {0x00800000u, 0x00800001u, 0x7f7fffffu, 0x3f800000u})
      patterns.push_back(sign | edge);
  }
  for (uint64_t p = 0; p < (1ull << 32); p += 65521) // a prime stride meets every exponent
    patterns.push_back(static_cast<uint32_t>(p));
  return patterns;
}

// Sends patterns through process(inputs, outputs, frames) as stereo blocks of `frames`
// (the last one shorter), turn about into separate buffers and in place, and describes the
// first pattern that did not come back, or returns "" when all did. process returns false
// when the host call failed.
template <typename Process>
std::string FirstChangedPattern(const std::vector<uint32_t>& patterns, int frames, Process&& process) {
  const size_t step = 2 * static_cast<size_t>(frames);
  std::vector<float> want(step), left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (size_t first = 0, block = 0; first < patterns.size(); first += step, ++block) {
    const size_t count = std::min(step, patterns.size() - first);
    const int n = static_cast<int>((count + 1) / 2);
    // The first n patterns go left, the rest right, so a shorter last block checks all of its
    // patterns too.
    std::memset(want.data(), 0, want.size() * sizeof(float));
    const size_t onLeft = static_cast<size_t>(n);
    std::memcpy(want.data(), patterns.data() + first, onLeft * sizeof(float));
    std::memcpy(want.data() + frames, patterns.data() + first + onLeft, (count - onLeft) * sizeof(float));
    const bool inPlace = block % 2 == 1;
    std::vector<float> in = want;
    float* ins[] = {in.data(), in.data() + frames};
    float* outs[] = {inPlace ? ins[0] : left.data(), inPlace ? ins[1] : right.data()};
    if (!process(ins, outs, n))
      return "the process call failed at pattern index " + std::to_string(first);
    for (int c = 0; c < 2; ++c) {
      const float* expected = want.data() + c * frames;
      if (std::memcmp(expected, outs[c], static_cast<size_t>(n) * sizeof(float)) == 0)
        continue;
      for (int i = 0; i < n; ++i) {
        if (std::bit_cast<uint32_t>(expected[i]) != std::bit_cast<uint32_t>(outs[c][i]))
          return "pattern " + std::to_string(std::bit_cast<uint32_t>(expected[i])) + " came back as " +
                 std::to_string(std::bit_cast<uint32_t>(outs[c][i])) + (inPlace ? " (in place)" : "");
      }
    }
  }
  return "";
}

} // namespace zib::test
