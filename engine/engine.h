#pragma once
// zib::Engine: the module's one implementation of zib::GameHardware, shared by every plug-in
// instance of the module, their controls and key handlers.
//
// Threads: UI (construction, destruction, taps, buttons, snapshot and flag reads),
// game (Run, every GameHardware operation, SyncSave), audio (writes its own tap only, never
// locks here), update (inside updateChecker). No two of the engine's locks are held at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio_tap.h"
#include "engine/display_snapshot.h"
#include "engine/editor_engine.h"
#include "engine/persistent_values.h"
#include "engine/steady_clock.h"
#include "engine/update_checker.h"
#include "game/game_hardware.h"
#include "platform/thread.h"
#include "platform/wake_signal.h"

namespace zib {

struct ButtonState {
  std::atomic<bool> down{false};
  std::atomic<bool> latch{false};
  std::atomic<int32_t> presses{0};
  int32_t holdPolls = 0; // game thread only
};

// Set once an engine's game thread has left the game for good. Thread: any.
class GameThreadEnd {
public:
  void Signal() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ended = true;
    }
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return ended; });
  }

private:
  std::mutex mutex;
  std::condition_variable cv;
  bool ended = false;
};

class Engine final : public GameHardware, public EditorEngine {
public:
  Engine();
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // GameHardware. Thread: game.
  bool ReadButton(int button) override;
  int32_t TakePressCount(int button) override;
  bool TakeMenuPressed() override;
  bool IsMenuDown() override;
  bool TakeTouch(int& x, int& y) override;
  bool IsAudioActive() override;
  int ReadLevel() override;
  int ReadLiveLevel() override;
  uint32_t ReadValue(int key) override;
  void WriteValue(int key, uint32_t value) override;
  uint32_t RandomSeed() override;
  int CurrentMonth() override;
  bool UpdateVersionText(char* buffer, int size) override;
  void OpenUpdatePage() override;
  int CurrentDay() override;

  // Thread: UI.
  void AddAudioTap(AudioTap* tap);
  void RemoveAudioTap(AudioTap* tap);
  // Thread: a format's activation thread (never audio, never during a block). An instance that
  // may now process blocks, and one that no longer may; each wakes the frame listeners.
  void AddProcessingInstance();
  void RemoveProcessingInstance();

  // EditorEngine. Thread: UI. Menu: a down edge sets menuPressed, an up clears menuDown.
  float PeakTapLevel(bool& anyFresh, bool liveOnly) override;
  void CopySnapshot(DisplaySnapshot& out) override;
  void SetButton(int button, bool down) override;
  void SetMenu(bool down) override;
  void SetTouch(int x, int y) override;
  bool IsButtonDown(int button) const override { return buttons[button].down.load(); }
  bool IsMenuHeld() const override { return menuDown.load(); }
  int32_t FrameCounter() const override { return frameCounter.load(); }
  int32_t ShownSkin() const override { return shownSkin.load(); }
  int32_t SensitivityMirror() const override { return sensitivityMirror.load(); }
  uint64_t ProcessingState() const override { return processingState.load(); }
  void AddFrameListener(platform::WakeSignal* signal) override;
  void RemoveFrameListener(platform::WakeSignal* signal) override;

  // Thread: game (the destructor's final call excepted). Returns whether it succeeded.
  bool SyncSave(bool adopt);

private:
  // The game thread's body. Nothing leaves it: an exception from the game ends the loop.
  static void GameThreadBody(void* engine) noexcept;
  void Run();
  bool IsFresh(const AudioTap& tap, int64_t now) const;
  float HighestLevel(int64_t now, bool liveOnly, bool& anyFresh);
  // Thread: game (after publishing), UI (input) or activation. Takes listenersMutex alone.
  void NotifyFrameListeners();

  std::unique_ptr<UpdateChecker> updateChecker;
  ButtonState buttons[2];
  std::atomic<bool> menuDown{false};
  std::atomic<bool> menuPressed{false};
  std::atomic<int32_t> pendingTouch{-1};
  std::mutex tapsMutex;
  std::vector<AudioTap*> taps;
  // Instances allowed to process (low 32 bits) and how often one started to (high 32 bits): one
  // word, so one read tells a reader both and any start since its last read.
  std::atomic<uint64_t> processingState{0};
  std::mutex displayMutex;
  DisplaySnapshot snapshot;
  std::atomic<int32_t> frameCounter{0};
  std::mutex listenersMutex; // guards frameListeners only
  std::vector<platform::WakeSignal*> frameListeners;
  PersistentValues values{};
  std::atomic<int32_t> sensitivityMirror{1};
  std::atomic<int32_t> shownSkin{0};
  bool dirty = false;
  uint32_t dirtyMask = 0;
  int64_t lastSync = 0;
  std::mutex loopMutex;
  std::condition_variable loopCv;
  bool running = true;
  // Signalled by the game thread last; GetSharedEngine waits on it.
  std::shared_ptr<GameThreadEnd> gameEnd = std::make_shared<GameThreadEnd>();
  platform::Thread gameThread;

  friend std::shared_ptr<Engine> GetSharedEngine();
};

// The module's engine, created on first use and shared while anyone holds it. Thread: UI.
std::shared_ptr<Engine> GetSharedEngine();

} // namespace zib
