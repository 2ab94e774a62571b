// game_tick per frame on the screens the game spends its time on. A frame's budget is its
// period (77 ms on the MENU, 233 ms on the pet screen); this shows how little of it is used.
#include <benchmark/benchmark.h>

#include "fake_hardware.h"
#include "game/game.h"
#include "game/game_state.h"

namespace {

using namespace zib;

// A started save, past the intro, on the given screen, with audio playing at a steady level.
void run_screen(benchmark::State& state, int32_t screen, bool playing) {
  FakeHardware hw;
  hw.markBooted();
  hw.values[KeyLevel] = 12;
  hw.audioActive = playing;
  hw.level = playing ? 2000 : 0;
  hw.liveLevel = hw.level;
  set_overlay_allowed(true);
  game_init(&hw);
  for (auto _ : state) {
    // Screens may move on by themselves (idle, level-ups); keep the one being measured.
    current_screen = screen;
    benchmark::DoNotOptimize(game_tick());
    benchmark::DoNotOptimize(frame_buffer()[0]);
  }
}

void BM_GameTickMenu(benchmark::State& state) { run_screen(state, ScreenMenu, false); }
void BM_GameTickPetPlaying(benchmark::State& state) { run_screen(state, ScreenPet, true); }
void BM_GameTickPetSilent(benchmark::State& state) { run_screen(state, ScreenPet, false); }
void BM_GameTickSettings(benchmark::State& state) { run_screen(state, ScreenSettings, false); }

BENCHMARK(BM_GameTickMenu);
BENCHMARK(BM_GameTickPetPlaying);
BENCHMARK(BM_GameTickPetSilent);
BENCHMARK(BM_GameTickSettings);

} // namespace
