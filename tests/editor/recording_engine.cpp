/*
 * Replaces the engine's operations with ones that a test can steer and inspect. Input calls append
 * to one process-wide record and also update the engine's own atomics, while snapshot and level
 * reads are answered from that record. The helpers at the end pass values through WriteValue,
 * whose negative keys select which engine field to set. Publishing a frame also wakes the
 * registered listeners, on the caller's thread.
 */
#include "recording_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// The control channel of the tests: member functions of the real class that the editor never
// calls, given test meanings here.
namespace {
constexpr int SkinChannel = -100, SensitivityChannel = -101, PublishChannel = -102;
}

namespace zib {

Engine::Engine() {}
Engine::~Engine() = default;

bool Engine::ReadButton(int) { return false; }
// Reading consumes the count: after two presses this returns 2, then 0 until the next press.
int32_t Engine::TakePressCount(int button) { return buttons[button].presses.exchange(0); }
bool Engine::TakeMenuPressed() { return menuPressed.exchange(false); }
bool Engine::IsMenuDown() { return menuDown.load(); }
bool Engine::TakeTouch(int&, int&) { return false; }
bool Engine::IsAudioActive() { return false; }
int Engine::ReadLevel() { return 0; }
int Engine::ReadLiveLevel() { return 0; }
uint32_t Engine::ReadValue(int) { return 0; }
void Engine::WriteValue(int key, uint32_t value) {
  if (key == SkinChannel)
    shownSkin.store(static_cast<int32_t>(value));
  else if (key == SensitivityChannel)
    sensitivityMirror.store(static_cast<int32_t>(value));
  else if (key == PublishChannel) {
    frameCounter.store(static_cast<int32_t>(value));
    NotifyFrameListeners(); // as the game thread does after publishing
  }
}
uint32_t Engine::RandomSeed() { return 1; }
int Engine::CurrentMonth() { return 1; }
bool Engine::UpdateVersionText(char*, int) { return false; }
void Engine::OpenUpdatePage() {}
int Engine::CurrentDay() { return 1; }

void Engine::AddAudioTap(AudioTap*) {}
void Engine::RemoveAudioTap(AudioTap*) {}
// Both results come from the record, so the second argument has no effect here.
float Engine::PeakTapLevel(bool& anyFresh, bool) {
  anyFresh = test::Recorded().anyFresh;
  return test::Recorded().peakLevel;
}
void Engine::CopySnapshot(DisplaySnapshot& out) { out = test::Recorded().snapshot; }

void Engine::SetButton(int button, bool down) {
  test::Recorded().calls.push_back(std::string(button == 0 ? "A" : "B") + (down ? " down" : " up"));
  ButtonState& state = buttons[button];
  // Only an up-to-down change counts as a press. The calls down, down, up log three entries but
  // add 1 to presses, and the release leaves latch set.
  if (down && !state.down.load()) {
    state.latch.store(true);
    state.presses.fetch_add(1);
  }
  state.down.store(down);
}

void Engine::SetMenu(bool down) {
  test::Recorded().calls.push_back(down ? "Menu down" : "Menu up");
  if (down && !menuDown.load())
    menuPressed.store(true);
  menuDown.store(down);
}

// Packs both coordinates into one atomic value: (3, 2) becomes 3 + 256 * 2 = 515. The packing is
// unambiguous only while x stays within 0 to 255.
void Engine::SetTouch(int x, int y) { pendingTouch.store(x + 256 * y); }
bool Engine::SyncSave(bool) { return true; }

void Engine::AddFrameListener(platform::WakeSignal* signal) {
  std::lock_guard<std::mutex> lock(listenersMutex);
  frameListeners.push_back(signal);
}
void Engine::RemoveFrameListener(platform::WakeSignal* signal) {
  std::lock_guard<std::mutex> lock(listenersMutex);
  // Erases every entry equal to the pointer, so one removal undoes repeated registrations of the
  // same signal.
  std::erase(frameListeners, signal);
}
void Engine::NotifyFrameListeners() {
  // The lock is held through every Notify, so once RemoveFrameListener returns, no pass still uses
  // that signal.
  std::lock_guard<std::mutex> lock(listenersMutex);
  for (platform::WakeSignal* signal : frameListeners)
    signal->Notify();
}

std::shared_ptr<Engine> GetSharedEngine() { return std::make_shared<Engine>(); }

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace test {

RecordingEngineState& Recorded() {
  // Lives until the process ends and is shared by all engines, so calls and snapshot values carry
  // over between tests unless reset.
  static RecordingEngineState state;
  return state;
}

void SetShownSkin(Engine& engine, int32_t skin) { engine.WriteValue(SkinChannel, static_cast<uint32_t>(skin)); }
void SetSensitivity(Engine& engine, int32_t s) { engine.WriteValue(SensitivityChannel, static_cast<uint32_t>(s)); }
void PublishFrame(Engine& engine) {
  DisplaySnapshot& s = Recorded().snapshot;
  // The snapshot gets its number before the counter moves and listeners wake, so a woken reader
  // copies the new frame.
  s.frameNumber = engine.FrameCounter() + 1;
  engine.WriteValue(PublishChannel, static_cast<uint32_t>(s.frameNumber));
}

int32_t PressCount(Engine& engine, int button) { return engine.TakePressCount(button); }
bool MenuPressedFlag(Engine& engine) { return engine.TakeMenuPressed(); }

} // namespace test
} // namespace zib
