#pragma once
// A plain stand-in for the engine in the editor's control tests, with no game thread. Button and
// Menu calls keep the engine's meaning and are logged in order; the state the game would publish
// is set by the test. Thread: the test's, as the UI thread.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/editor_engine.h"

namespace zib::test {

class FakeEditorEngine final : public EditorEngine {
public:
  struct Recording {
    std::vector<std::string> calls; // "A down", "B up", "Menu down", ...
    DisplaySnapshot snapshot;       // what CopySnapshot hands out
    float peakLevel = 0.0f;         // what PeakTapLevel reports
    bool anyFresh = false;
  } recorded;

  void SetButton(int button, bool down) override {
    recorded.calls.push_back(std::string(button == 0 ? "A" : "B") + (down ? " down" : " up"));
    if (down && !buttonDown[button])
      ++presses[button];
    buttonDown[button] = down;
  }
  void SetMenu(bool down) override {
    recorded.calls.push_back(down ? "Menu down" : "Menu up");
    if (down && !menuDown)
      menuPressed = true;
    menuDown = down;
  }
  void SetTouch(int x, int y) override { touches.push_back({x, y}); }
  void CopySnapshot(DisplaySnapshot& out) override { out = recorded.snapshot; }
  float PeakTapLevel(bool& anyFresh, bool) override {
    anyFresh = recorded.anyFresh;
    return recorded.peakLevel;
  }
  bool IsButtonDown(int button) const override { return buttonDown[button]; }
  bool IsMenuHeld() const override { return menuDown; }
  int32_t FrameCounter() const override { return frameCounter; }
  int32_t ShownSkin() const override { return shownSkin; }
  int32_t SensitivityMirror() const override { return sensitivity; }
  uint64_t ProcessingState() const override { return processingState; }
  void AddFrameListener(platform::WakeSignal* signal) override { listeners.push_back(signal); }
  void RemoveFrameListener(platform::WakeSignal* signal) override {
    const auto at = std::find(listeners.begin(), listeners.end(), signal);
    if (at != listeners.end())
      listeners.erase(at);
  }

  // What the game would have done: show a skin, mirror the sensitivity setting, publish the
  // snapshot above as a new frame (waking the listeners, as the game thread does).
  void SetShownSkin(int32_t skin) { shownSkin = skin; }
  void SetSensitivity(int32_t s) { sensitivity = s; }
  void PublishFrame() {
    recorded.snapshot.frameNumber = frameCounter + 1;
    frameCounter = recorded.snapshot.frameNumber;
    for (platform::WakeSignal* signal : listeners)
      signal->Notify();
  }
  // What the formats do when the host lets an instance process blocks and stops letting it:
  // the engine's count and start count move, and its listeners wake.
  void StartProcessing() {
    processingState += (uint64_t{1} << 32) + 1;
    for (platform::WakeSignal* signal : listeners)
      signal->Notify();
  }
  void StopProcessing() {
    processingState -= 1;
    for (platform::WakeSignal* signal : listeners)
      signal->Notify();
  }
  // What the game takes: presses since the last take, and whether Menu went down.
  int32_t TakePressCount(int button) { return std::exchange(presses[button], 0); }
  bool TakeMenuPressed() { return std::exchange(menuPressed, false); }

  struct Touch {
    int x, y;
  };
  std::vector<Touch> touches;
  std::vector<platform::WakeSignal*> listeners;

private:
  bool buttonDown[2] = {false, false};
  int32_t presses[2] = {0, 0};
  bool menuDown = false;
  bool menuPressed = false;
  int32_t frameCounter = 0;
  int32_t shownSkin = 0;
  int32_t sensitivity = 1;
  uint64_t processingState = 0;
};

} // namespace zib::test
