// One uncontended Engine::SyncSave, timed on the engine's game thread where it runs: with no
// change (lock, read, merge, nothing written) and with a change (also the write, fsync and
// rename). The data folder is a fresh temporary one.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/engine.h"
#include "fake_game.h"
#include "tests/support/temp_home.h"

namespace {

void SyncSave(benchmark::State& state, bool change) {
  zib::test::TempHome home;
  zib::Engine engine;
  uint32_t value = 1;
  for (auto _ : state) {
    double seconds = 0;
    bool synced = false;
    fake_game::RunOnGameThread(engine, [&](fake_game::GameThreadState& game) {
      if (change)
        game.hardware->WriteValue(zib::KeyStatTotalSeconds, value++);
      auto start = std::chrono::steady_clock::now();
      synced = engine.SyncSave(true);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (!synced)
      state.SkipWithError("synchronisation failed");
    state.SetIterationTime(seconds);
  }
}

void BM_SyncSaveUnchanged(benchmark::State& state) { SyncSave(state, false); }
void BM_SyncSaveWithChange(benchmark::State& state) { SyncSave(state, true); }

BENCHMARK(BM_SyncSaveUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncSaveWithChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
