// What a host's plug-in scan costs: load the module, read its factory, create one instance,
// destroy it and unload the module. Each phase is reported in milliseconds per scan.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"
#include "tests/support/vst3_test_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times repeated scans of the VST3 and the CLAP module, split into the same five phases. Each
// round takes six time points, t0 to t5, so that one phase ends exactly where the next begins.
// Phases sums the differences over the rounds, and its report turns the sums into averages once
// the loop has ended.
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Holds running sums in milliseconds, not single measurements; one object serves all rounds of a
// benchmark.
struct Phases {
  double load = 0, factory = 0, create = 0, destroy = 0, unload = 0;
  // t holds the moments before loading and after each phase.
  void Add(const Clock::time_point (&t)[6]) {
    load += Ms(t[0], t[1]);
    factory += Ms(t[1], t[2]);
    create += Ms(t[2], t[3]);
    destroy += Ms(t[3], t[4]);
    unload += Ms(t[4], t[5]);
  }
  void Report(benchmark::State& state) const {
    // This flag makes the library divide each sum by the number of iterations: 100 ms summed over
    // 50 rounds is reported as 2.
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["load_ms"] = benchmark::Counter(load, avg);
    state.counters["factory_ms"] = benchmark::Counter(factory, avg);
    state.counters["create_ms"] = benchmark::Counter(create, avg);
    state.counters["destroy_ms"] = benchmark::Counter(destroy, avg);
    state.counters["unload_ms"] = benchmark::Counter(unload, avg);
  }
};

void Vst3Scan(benchmark::State& state) {
  zib::test::TempHome home;
  Phases phases;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Created on the heap so that its deletion can sit between t4 and t5; a local object would
    // only be destroyed after t5 was taken.
    auto* vst = new zib::test::Vst3Module();
    if (!vst->module.IsLoaded() || !vst->moduleEntry(nullptr)) {
      state.SkipWithError("module did not load");
      delete vst;
      break;
    }
    const auto t1 = Clock::now();
    vst3::IPluginFactory* factory = vst->getFactory();
    vst3::PClassInfo2 info;
    void* f2 = nullptr;
    factory->queryInterface(vst3::IPluginFactory2::iid.bytes, &f2);
    static_cast<vst3::IPluginFactory2*>(f2)->getClassInfo2(0, &info);
    // Gives back the reference queryInterface added; the factory itself is still needed to create
    // the instance.
    static_cast<vst3::IPluginFactory2*>(f2)->release();
    const auto t2 = Clock::now();
    void* obj = nullptr;
    factory->createInstance(info.cid, vst3::IComponent::iid.bytes, &obj);
    auto* component = static_cast<vst3::IComponent*>(obj);
    component->initialize(nullptr);
    const auto t3 = Clock::now();
    // terminate answers initialize and has to come before the release that gives up the component.
    component->terminate();
    component->release();
    const auto t4 = Clock::now();
    factory->release();
    vst->moduleExit();
    delete vst;
    const auto t5 = Clock::now();
    phases.Add({t0, t1, t2, t3, t4, t5});
  }
  phases.Report(state);
}

void ClapScan(benchmark::State& state) {
  zib::test::TempHome home;
  // Built once outside the loop, so its construction isn't timed and it outlives each plug-in
  // created with its record.
  zib::test::ClapTestHost host;
  Phases phases;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto* clap = new zib::test::ClapModule();
    if (!clap->module.IsLoaded() || !clap->entry->init(zib::test::ClapModulePath())) {
      state.SkipWithError("module did not load");
      delete clap;
      break;
    }
    const auto t1 = Clock::now();
    const clap_plugin_factory* factory = clap->Factory();
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    benchmark::DoNotOptimize(descriptor);
    const auto t2 = Clock::now();
    const clap_plugin* plugin = factory->create_plugin(factory, host.Record(), descriptor->id);
    plugin->init(plugin);
    const auto t3 = Clock::now();
    plugin->destroy(plugin);
    const auto t4 = Clock::now();
    // deinit is code inside the module, so it must run before the module object is deleted, and
    // after the plug-in is destroyed.
    clap->entry->deinit();
    delete clap;
    const auto t5 = Clock::now();
    phases.Add({t0, t1, t2, t3, t4, t5});
  }
  phases.Report(state);
}

// The fixed count replaces the library's own search for a number of iterations, so both formats
// are averaged over up to 50 rounds.
BENCHMARK(Vst3Scan)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(ClapScan)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
