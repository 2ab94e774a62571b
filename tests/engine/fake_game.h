#pragma once
// A stand-in for the game, linked in place of zib_game so that engine tests can run code on an
// engine's real game thread and see what the engine asked of the game. Each engine's game
// thread has its own fake game state (thread-local), reached only through RunOnGameThread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace fake_game {

// What one engine's game thread holds; touch it only inside RunOnGameThread.
struct GameThreadState {
  zib::GameHardware* hardware = nullptr;
  int32_t delay = 2000;       // game_tick's result; frame_period gives delay microseconds
  bool acceptProgress = true; // apply_progress's answer
  std::vector<std::pair<uint32_t, int32_t>> progressOffers; // apply_progress calls (level, xp)
  int reapplyCalls = 0;
  uint8_t frame[2048] = {};
  uint8_t brightness = 255;
  int32_t overlayRow = -1;
  bool touch = false;
  int32_t skin = 0;
};

// The state of the game thread this is called on.
GameThreadState& ThisGame();

// Runs task on the engine's game thread at its next frame and waits until it has run. Raises
// when the game thread has not run it within a minute (its loop ended or hangs).
void RunOnGameThread(zib::Engine& engine, const std::function<void(GameThreadState&)>& task);

// As RunOnGameThread, but gives up after timeout; true when the task ran.
bool TryRunOnGameThread(zib::Engine& engine, const std::function<void(GameThreadState&)>& task,
                        std::chrono::milliseconds timeout);

} // namespace fake_game
