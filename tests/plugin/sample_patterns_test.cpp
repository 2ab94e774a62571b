// Every 32-bit sample pattern comes back from ProcessBlock bit for bit, with denormals-are-zero
// and flush-to-zero set on the calling thread as many hosts set them, stereo and mono, into
// separate buffers and in place.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin/zib_plugin.h"
#include "tests/support/float_mode.h"
#include "tests/support/float_patterns.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int Frames = 8192;

// The first frame whose output differs from its input, or -1.
int FirstDifference(const std::vector<float>& want, const float* got) {
  if (std::memcmp(want.data(), got, want.size() * sizeof(float)) == 0)
    return -1;
  for (size_t i = 0; i < want.size(); ++i)
    if (std::bit_cast<uint32_t>(want[i]) != std::bit_cast<uint32_t>(got[i]))
      return static_cast<int>(i);
  return -1;
}

} // namespace

TEST(SamplePatternsTest, EveryThirtyTwoBitPatternComesBackUnderDenormalsAreZero) {
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
  plug->Reset(48000.0);
  std::vector<float> left(Frames), right(Frames), outL(Frames), outR(Frames), mono(Frames);
  std::vector<float> wantL(Frames), wantR(Frames);
  zib::test::FloatModeScope mode(zib::test::DenormalsAreZero | zib::test::FlushToZero);
  // Each pass takes 2 * Frames patterns: stereo into separate buffers, then the same patterns
  // in place and mono to two outputs, turn about.
  for (uint64_t first = 0; first < (1ull << 32); first += 2 * Frames) {
    const uint32_t base = static_cast<uint32_t>(first);
    zib::test::FillPatterns(wantL.data(), Frames, base);
    zib::test::FillPatterns(wantR.data(), Frames, base + Frames);
    const int variant = static_cast<int>((first / (2 * Frames)) % 3);
    if (variant == 0) {
      float* ins[] = {wantL.data(), wantR.data()};
      float* outs[] = {outL.data(), outR.data()};
      plug->ProcessFloat(ins, 2, outs, 2, Frames);
      ASSERT_EQ(FirstDifference(wantL, outL.data()), -1) << "left, from pattern " << base;
      ASSERT_EQ(FirstDifference(wantR, outR.data()), -1) << "right, from pattern " << base;
    } else if (variant == 1) {
      std::memcpy(left.data(), wantL.data(), Frames * sizeof(float));
      std::memcpy(right.data(), wantR.data(), Frames * sizeof(float));
      float* bufs[] = {left.data(), right.data()};
      plug->ProcessFloat(bufs, 2, bufs, 2, Frames);
      ASSERT_EQ(FirstDifference(wantL, left.data()), -1) << "left in place, from pattern " << base;
      ASSERT_EQ(FirstDifference(wantR, right.data()), -1) << "right in place, from pattern " << base;
    } else {
      for (const std::vector<float>* want : {&wantL, &wantR}) {
        float* ins[] = {const_cast<float*>(want->data())};
        float* outs[] = {outL.data(), outR.data()};
        plug->ProcessFloat(ins, 1, outs, 2, Frames);
        ASSERT_EQ(FirstDifference(*want, outL.data()), -1) << "mono, from pattern " << base;
        ASSERT_EQ(FirstDifference(*want, outR.data()), -1) << "mono copy, from pattern " << base;
      }
    }
  }
  // The measurement ran on the same samples: a block of signalling NaNs and denormals leaves
  // an envelope the readers can use.
  EXPECT_TRUE(std::isfinite(plug->GetTap().level.load()));
}
