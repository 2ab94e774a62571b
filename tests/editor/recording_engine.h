#pragma once
// A stand-in for the engine in the editor's control tests: the real zib::Engine class, its
// operations defined by recording_engine.cpp instead of the engine library, with no game thread.
// Button and Menu calls keep the engine's own semantics and are logged in order; the state the
// game would publish is set here by the test.
#include <string>
#include <vector>

#include "engine/display_snapshot.h"
#include "engine/engine.h"

namespace zib::test {

struct RecordingEngineState {
  std::vector<std::string> calls;  // "A down", "B up", "Menu down", ...
  DisplaySnapshot snapshot;        // what CopySnapshot hands out
  float peakLevel = 0.0f;          // what PeakTapLevel reports
  bool anyFresh = false;
};

RecordingEngineState& Recorded();
// Sets what the game would have published: the skin on show, the sensitivity mirror, and a new
// frame (the snapshot above, with the frame counter moved on).
void SetShownSkin(Engine& engine, int32_t skin);
void SetSensitivity(Engine& engine, int32_t sensitivity);
void PublishFrame(Engine& engine);
int32_t PressCount(Engine& engine, int button);
bool MenuPressedFlag(Engine& engine);

} // namespace zib::test
