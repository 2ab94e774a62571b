// Hosts in the wild: many instances from several threads at once, a module loaded and unloaded
// again and again, entry teardown before the last instance goes, and instances made again
// after the last one went. Both formats, each through its dlopen'ed module.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_instance.h"

namespace zib::test {
namespace {

using namespace vst3;

// Threads end a moment after they are joined; wait (generously) until no more are left than
// `expected`.
bool WaitForThreadCount(int expected) {
  // The steady clock keeps the limit at 20 seconds even if the system time is changed. The count
  // is read before the clock, so a count already at or below `expected` returns true with no
  // sleep.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ThreadCount() > expected) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One instance's whole life in a VST3 host: create, set up, process a block, tear down.
bool Vst3Lifetime(Vst3Module& vst) {
  Vst3Instance plug(vst);
  if (!plug.IsComplete() || !plug.Start(kSample32))
    return false;
  BusBuffers<float> in(2, 128), out(2, 128);
  FillSignal(in, 128);
  // The output must equal the input exactly, with no tolerance: the plugin is expected to pass
  // this signal through unchanged.
  const bool passed = plug.Process(in, out, 128) == kResultOk && out.channels == in.channels;
  plug.Stop();
  return passed;
}

// Null when there is no factory or it creates nothing. The caller destroys the plugin, and `host`
// must outlive it, because a CLAP plugin may call its host until it is destroyed.
const clap_plugin* ClapCreate(const ClapModule& clap, const ClapTestHost& host) {
  const clap_plugin_factory* factory = clap.Factory();
  return factory ? factory->create_plugin(factory, host.Record(), "com.Brimvale.Zib") : nullptr;
}

// One instance's whole life in a CLAP host, minus its destroy.
bool ClapRun(const clap_plugin* plugin) {
  // CLAP requires this order: init, activate, start_processing. The chain stops at the first
  // refusal, and a null plugin counts as a failure, so callers can pass on what ClapCreate gave
  // them. Activation allows blocks of 1 to 128 frames, which the 128-frame block below just fits.
  if (!plugin || !plugin->init(plugin) || !plugin->activate(plugin, 48000, 1, 128) ||
      !plugin->start_processing(plugin))
    return false;
  ClapBlock<float> block(2, 128);
  // The same ramp goes into both channels, from 0 at sample 0 to 0.127 at sample 127. As it is not
  // silence, a plugin that leaves its output at zero fails the comparison.
  for (int i = 0; i < 128; ++i)
    block.inChannels[0][static_cast<size_t>(i)] = block.inChannels[1][static_cast<size_t>(i)] =
        0.001f * static_cast<float>(i);
  const bool passed = plugin->process(plugin, &block.process) == CLAP_PROCESS_CONTINUE &&
                      block.outChannels == block.inChannels;
  // These undo the start in reverse order, and also run when the block failed, since a CLAP plugin
  // has to be inactive before destroy.
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  return passed;
}

bool ClapLifetime(const ClapModule& clap, const ClapTestHost& host) {
  const clap_plugin* plugin = ClapCreate(clap, host);
  const bool passed = ClapRun(plugin);
  if (plugin)
    plugin->destroy(plugin);
  return passed;
}

// 8 threads with 12 lifetimes each make 96 instances per format, up to 8 of them alive at once
// besides any the test itself keeps.
constexpr int Threads = 8;
constexpr int InstancesPerThread = 12;

TEST(ModuleStress, Vst3InstancesFromSeveralThreads) {
  TempHome home;
  // Read before the module loads, so a thread that outlives the module shows as one too many at
  // the end.
  const int baseline = BaselineThreadCount();
  {
    Vst3Module vst;
    ASSERT_TRUE(vst.module.IsLoaded()) << vst.module.Error();
    ASSERT_TRUE(vst.EnterModule());
    Vst3Instance keeper(vst); // one instance stays throughout, as in a session
    ASSERT_TRUE(keeper.IsComplete());
    // Workers only add to this count, and the test thread checks it after the joins.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < InstancesPerThread; ++i)
          failures += Vst3Lifetime(vst) ? 0 : 1;
      });
    for (auto& t : threads)
      t.join();
    EXPECT_EQ(failures.load(), 0);
    // The workers are joined by now, so this is the last instance, and the module is left with
    // none alive.
    keeper.Release();
    EXPECT_TRUE(vst.ExitModule());
  }
  EXPECT_FALSE(LoadedModule::IsResident(Vst3ModulePath()));
  EXPECT_TRUE(WaitForThreadCount(baseline)) << ThreadCount() << " threads, " << baseline << " before";
}

TEST(ModuleStress, ClapInstancesFromSeveralThreads) {
  TempHome home;
  const int baseline = BaselineThreadCount();
  {
    ClapModule clap;
    ASSERT_TRUE(clap.module.IsLoaded()) << clap.module.Error();
    ASSERT_TRUE(clap.entry->init(ClapModulePath()));
    ClapTestHost host;
    // No instance is kept here, unlike in the VST3 test, so the last one can go in one thread
    // while another thread creates the next.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < InstancesPerThread; ++i)
          failures += ClapLifetime(clap, host) ? 0 : 1;
      });
    for (auto& t : threads)
      t.join();
    EXPECT_EQ(failures.load(), 0);
    clap.entry->deinit();
  }
  EXPECT_FALSE(LoadedModule::IsResident(ClapModulePath()));
  EXPECT_TRUE(WaitForThreadCount(baseline)) << ThreadCount() << " threads, " << baseline << " before";
}

constexpr int LoadCycles = 100;

TEST(ModuleStress, Vst3LoadedAndUnloadedAgainAndAgain) {
  TempHome home;
  const int baseline = BaselineThreadCount();
  // Residence and threads are checked in each cycle, so a leak stops the test at the cycle that
  // caused it instead of adding up over 100.
  for (int cycle = 0; cycle < LoadCycles; ++cycle) {
    {
      Vst3Module vst;
      ASSERT_TRUE(vst.module.IsLoaded()) << vst.module.Error();
      // Without this, a probe that never finds anything would let the check after the unload pass.
      ASSERT_TRUE(LoadedModule::IsResident(Vst3ModulePath())) << "the residence probe sees the loaded module";
      ASSERT_TRUE(vst.EnterModule());
      // The instance is local to the helper, so it is gone before the module is left.
      ASSERT_TRUE(Vst3Lifetime(vst)) << "cycle " << cycle;
      ASSERT_TRUE(vst.ExitModule());
    }
    ASSERT_FALSE(LoadedModule::IsResident(Vst3ModulePath())) << "cycle " << cycle;
    ASSERT_TRUE(WaitForThreadCount(baseline)) << "cycle " << cycle << ": " << ThreadCount() << " threads";
  }
}

TEST(ModuleStress, ClapLoadedAndUnloadedAgainAndAgain) {
  TempHome home;
  const int baseline = BaselineThreadCount();
  for (int cycle = 0; cycle < LoadCycles; ++cycle) {
    {
      ClapModule clap;
      ASSERT_TRUE(clap.module.IsLoaded()) << clap.module.Error();
      ASSERT_TRUE(LoadedModule::IsResident(ClapModulePath())) << "the residence probe sees the loaded module";
      ASSERT_TRUE(clap.entry->init(ClapModulePath()));
      ClapTestHost host;
      ASSERT_TRUE(ClapLifetime(clap, host)) << "cycle " << cycle;
      clap.entry->deinit();
    }
    ASSERT_FALSE(LoadedModule::IsResident(ClapModulePath())) << "cycle " << cycle;
    ASSERT_TRUE(WaitForThreadCount(baseline)) << "cycle " << cycle << ": " << ThreadCount() << " threads";
  }
}

TEST(ModuleStress, Vst3ModuleExitBeforeTheLastInstanceGoes) {
  TempHome home;
  const int baseline = BaselineThreadCount();
  {
    Vst3Module vst;
    ASSERT_TRUE(vst.module.IsLoaded());
    ASSERT_TRUE(vst.EnterModule());
    auto plug = std::make_unique<Vst3Instance>(vst);
    ASSERT_TRUE(plug->IsComplete());
    // 64-bit samples take the double path, which the float helper above does not reach. Setup is
    // finished before the module exit, and only processing and teardown come after it.
    ASSERT_TRUE(plug->Start(kSample64));
    // Some Linux hosts leave the module before they destroy their last instance.
    ASSERT_TRUE(vst.ExitModule());
    BusBuffers<double> in(2, 64), out(2, 64);
    FillSignal(in, 64);
    ASSERT_EQ(plug->Process(in, out, 64), kResultOk);
    EXPECT_EQ(out.channels, in.channels);
    plug->Stop();
    // The instance has to go while `vst` still keeps the module loaded, since its teardown runs
    // the module's code.
    plug.reset();
  }
  EXPECT_FALSE(LoadedModule::IsResident(Vst3ModulePath()));
  EXPECT_TRUE(WaitForThreadCount(baseline));
}

TEST(ModuleStress, ClapDeinitBeforeTheLastInstanceGoes) {
  TempHome home;
  const int baseline = BaselineThreadCount();
  {
    ClapModule clap;
    ASSERT_TRUE(clap.module.IsLoaded());
    ASSERT_TRUE(clap.entry->init(ClapModulePath()));
    ClapTestHost host;
    const clap_plugin* plugin = ClapCreate(clap, host);
    ASSERT_NE(plugin, nullptr);
    // The plugin is only created at this point, so its init, activation, processing and destroy
    // all run after deinit.
    clap.entry->deinit();
    EXPECT_TRUE(ClapRun(plugin));
    // The descriptor and its strings must also stay readable after deinit.
    EXPECT_STREQ(plugin->desc->name, "Zib");
    plugin->destroy(plugin);
  }
  EXPECT_FALSE(LoadedModule::IsResident(ClapModulePath()));
  EXPECT_TRUE(WaitForThreadCount(baseline));
}

TEST(ModuleStress, InstancesAfterTheLastOneGetAWorkingEngine) {
  TempHome home;
  Vst3Module vst;
  ClapModule clap;
  ASSERT_TRUE(vst.module.IsLoaded() && clap.module.IsLoaded());
  ASSERT_TRUE(vst.EnterModule());
  ASSERT_TRUE(clap.entry->init(ClapModulePath()));
  ClapTestHost host;
  // Taken with both modules loaded and entered, so what rises above it later comes from instances,
  // not from loading.
  const int loaded = BaselineThreadCount();
  for (int round = 0; round < 3; ++round) {
    // While an instance lives its module's engine runs threads of its own; after the last
    // instance they are gone, and the next instance starts a new engine.
    Vst3Instance plug(vst);
    ASSERT_TRUE(plug.IsComplete());
    EXPECT_GT(ThreadCount(), loaded);
    ASSERT_TRUE(plug.Start(kSample32));
    BusBuffers<float> in(2, 32), out(2, 32);
    FillSignal(in, 32, round);
    ASSERT_EQ(plug.Process(in, out, 32), kResultOk);
    EXPECT_EQ(out.channels, in.channels);
    plug.Stop();
    // `plug` stays in scope until the round ends, so it is released by hand: the count must fall
    // back before the CLAP half measures its own rise.
    plug.Release();
    EXPECT_TRUE(WaitForThreadCount(loaded)) << "round " << round;

    const clap_plugin* plugin = ClapCreate(clap, host);
    ASSERT_NE(plugin, nullptr);
    // Checked before ClapRun calls init, so the engine's threads have to be running from creation
    // on.
    EXPECT_GT(ThreadCount(), loaded);
    EXPECT_TRUE(ClapRun(plugin));
    plugin->destroy(plugin);
    // The next round needs this wait too: threads left over from this one could satisfy its check
    // for a higher count without a new engine.
    EXPECT_TRUE(WaitForThreadCount(loaded)) << "round " << round;
  }
  clap.entry->deinit();
  EXPECT_TRUE(vst.ExitModule());
}

} // namespace
} // namespace zib::test
