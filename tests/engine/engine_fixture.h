#pragma once
// An engine on its own data folder, with the game replaced by the fake game, and shorthands
// for running the game's side of the engine on the real game thread.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "fake_game.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"

class EngineTest : public ::testing::Test {
protected:
  // Thread: test (standing in for the UI thread); the body runs on the game thread.
  template <typename Body> auto OnGame(zib::Engine& e, Body body) {
    using Result = decltype(body(*static_cast<zib::GameHardware*>(nullptr)));
    if constexpr (std::is_void_v<Result>) {
      fake_game::RunOnGameThread(e, [&](fake_game::GameThreadState& g) { body(*g.hardware); });
    } else {
      Result result{};
      fake_game::RunOnGameThread(e, [&](fake_game::GameThreadState& g) { result = body(*g.hardware); });
      return result;
    }
  }
  uint32_t Value(zib::Engine& e, int key) {
    return OnGame(e, [key](zib::GameHardware& hw) { return hw.ReadValue(key); });
  }
  void Write(zib::Engine& e, int key, uint32_t value) {
    OnGame(e, [=](zib::GameHardware& hw) { hw.WriteValue(key, value); });
  }
  bool Sync(zib::Engine& e, bool adopt = true) {
    return OnGame(e, [&](zib::GameHardware&) { return e.SyncSave(adopt); });
  }
  zib::test::TempHome home;
};
