#pragma once
// Test support: the calling thread's SSE floating-point mode (MXCSR) set for a scope, as
// hosts set it on their audio threads: denormals-are-zero, flush-to-zero, a rounding mode.
#include <xmmintrin.h>

namespace zib::test {

inline constexpr unsigned DenormalsAreZero = 0x0040;
inline constexpr unsigned FlushToZero = 0x8000;
inline constexpr unsigned RoundingBits = 0x6000;
inline constexpr unsigned RoundDown = 0x2000;
inline constexpr unsigned RoundUp = 0x4000;
inline constexpr unsigned RoundTowardZero = 0x6000;

// A floating-point mode by name, for tables of cases.
struct FloatMode {
  const char* name;
  unsigned bits; // DAZ, FTZ and rounding bits to set; the rest of MXCSR stays as it is
};

inline constexpr FloatMode FloatModes[] = {
    {"default", 0},
    {"DAZ and FTZ", DenormalsAreZero | FlushToZero},
    {"DAZ", DenormalsAreZero},
    {"FTZ", FlushToZero},
    {"round up", RoundUp},
    {"round down", RoundDown},
    {"round toward zero", RoundTowardZero},
    {"DAZ, FTZ, round up", DenormalsAreZero | FlushToZero | RoundUp},
};

class FloatModeScope {
public:
  explicit FloatModeScope(unsigned bits) : saved(_mm_getcsr()) {
    _mm_setcsr((saved & ~(DenormalsAreZero | FlushToZero | RoundingBits)) | bits);
  }
  ~FloatModeScope() { _mm_setcsr(saved); }
  FloatModeScope(const FloatModeScope&) = delete;
  FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
  unsigned saved;
};

} // namespace zib::test
