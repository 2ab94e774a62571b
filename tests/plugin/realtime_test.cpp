// Proves that the audio path allocates nothing and takes no lock: this program replaces the
// allocator and the lock functions, and counts every call made while a block is running on
// the calling thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "plugin/zib_plugin.h"
#include "tests/support/realtime_trap.h"
#include "tests/support/temp_home.h"

using namespace zib::test::realtime;

TEST(RealTimeTest, TheInterpositionSeesAllocationsAndLocks) {
  std::mutex m;
  {
    AudioBlockScope scope;
    auto* p = new std::vector<int>(100);
    delete p;
    std::lock_guard<std::mutex> lock(m);
  }
  EXPECT_GE(allocations.exchange(0), 3);
  EXPECT_GE(locks.exchange(0), 1);
}

TEST(RealTimeTest, ProcessBlockAllocatesNothingAndTakesNoLock) {
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
  plug->Reset(48000.0);
  std::vector<double> left(4096), right(4096), outL(4096), outR(4096);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<double>(i % 100) / 100.0;
    right[i] = -left[i];
  }
  double* ins[] = {left.data(), right.data()};
  double* outs[] = {outL.data(), outR.data()};
  std::vector<float> fl(4096, 0.5f), fr(4096, -0.5f), fol(4096), forr(4096);
  float* fbufs[] = {fl.data(), fr.data()};
  float* fouts[] = {fol.data(), forr.data()};
  allocations = 0;
  locks = 0;
  {
    AudioBlockScope scope;
    for (int frames : {1, 64, 512, 4096}) {
      plug->ProcessDouble(ins, 2, outs, 2, frames);     // stereo
      plug->ProcessDouble(ins, 1, outs, 2, frames);     // mono to two outputs
      plug->ProcessDouble(ins, 2, ins, 2, frames);      // in place
      plug->ProcessDouble(nullptr, 0, outs, 2, frames); // no inputs
      plug->ProcessFloat(fbufs, 2, fbufs, 2, frames);   // a 32-bit host, in place
      plug->ProcessFloat(fbufs, 2, fouts, 2, frames);   // and into its own outputs
      plug->ProcessFloat(fbufs, 1, fouts, 2, frames);   // mono to two outputs
      plug->ProcessFloat(nullptr, 0, fouts, 2, frames); // no inputs
    }
    plug->Reset(44100.0);
    plug->SetTransportState({true, false});
    plug->ProcessDouble(ins, 2, outs, 2, 4096);
  }
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
  EXPECT_GT(plug->GetTap().writeIndex.load(), 0u);
}
