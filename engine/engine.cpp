// The engine's life: sharing, construction, the game loop and destruction.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/engine_pacing.h"
#include "engine/product.h"
#include "engine/save_file.h"
#include "engine/save_lock.h"
#include "game/game.h"
#include "platform/local_time.h"

namespace zib {
namespace {

constexpr int64_t SyncIntervalNanoseconds = 5 * NanosecondsPerSecond;

// The module's one engine, alive while anyone holds it. Thread: UI, under SharedEngineMutex.
std::mutex SharedEngineMutex;
std::weak_ptr<Engine> SharedEngineRef;

// The game keeps its state in file-level variables, one set per module. The last reference
// to the shared engine can go on one thread (its destructor still finishing the last frame)
// while another thread asks for a new one: the successor is built only once its
// predecessor's game thread has left the game. Thread: UI, under SharedEngineMutex.
std::shared_ptr<GameThreadEnd> PreviousGameEnd;

std::filesystem::path UpdateCachePath() { return SavePath().parent_path() / "update.txt"; }

} // namespace

std::shared_ptr<Engine> GetSharedEngine() {
  // The whole construction, lock wait and load included, runs under the mutex so that
  // instances created at once on several threads all get one engine.
  std::lock_guard<std::mutex> lock(SharedEngineMutex);
  if (std::shared_ptr<Engine> engine = SharedEngineRef.lock())
    return engine;
  if (PreviousGameEnd)
    PreviousGameEnd->Wait();
  auto engine = std::make_shared<Engine>();
  SharedEngineRef = engine;
  PreviousGameEnd = engine->gameEnd;
  return engine;
}

// Thread: UI. May raise (no data folder, folder not creatable, no thread); whatever was built
// is then torn down again, the update checker first stopped and joined.
Engine::Engine() : updateChecker(std::make_unique<UpdateChecker>(UpdateCachePath(), ProductVersion)) {
  const std::filesystem::path savePath = SavePath();
  const std::filesystem::path folder = savePath.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::filesystem::filesystem_error("create_directories", folder, error);
  {
    // Loads even without the lock: the file is only ever replaced whole.
    SaveLock lock(LockPathFor(savePath));
    LoadSave(savePath, values);
    dirty = false;
    dirtyMask = 0;
    sensitivityMirror.store(values[KeyFirstBoot] == FirstBootMarker
                                ? static_cast<int32_t>(std::min<uint32_t>(values[KeySensitivity], 2))
                                : 1);
  }
  // The game's first local date reads the time-zone rules; read here, they cost the game
  // thread's start neither a file read nor a heap of its own (its first allocation).
  platform::LocalDateNow();
  lastSync = SteadyNanoseconds();
  gameThread.Start(&Engine::GameThreadBody, this);
}

// Thread: game. The engine outlives it: its destructor joins the thread.
void Engine::GameThreadBody(void* engine) noexcept {
  auto* self = static_cast<Engine*>(engine);
  // Nothing may leave the thread: an exception from the game ends the loop, not the host.
  try {
    self->Run();
  } catch (...) {
  }
  self->gameEnd->Signal();
}

// Thread: whichever drops the last reference (UI), never the game thread, which holds none.
Engine::~Engine() {
  {
    std::lock_guard<std::mutex> lock(loopMutex);
    running = false;
  }
  loopCv.notify_all();
  // The update thread is told now, so that it ends while the game thread finishes its frame
  // instead of after it; it is joined last, when the checker goes.
  updateChecker->Stop();
  if (gameThread.Joinable())
    gameThread.Join();
  if (dirty) {
    try {
      SyncSave(false);
    } catch (...) {
      // Unsaved changes are lost only when the file cannot be written at all.
    }
  }
  {
    std::lock_guard<std::mutex> lock(tapsMutex);
    taps.clear();
    taps.shrink_to_fit();
  }
  updateChecker.reset();
}

// Thread: game. The loop's frames follow absolute deadlines; only a successful
// synchronisation moves lastSync, so a failed one is retried after the next frame.
void Engine::Run() {
  set_overlay_allowed(true);
  game_init(this);
  int64_t deadline = SteadyNanoseconds();
  std::unique_lock<std::mutex> loop(loopMutex);
  while (running) {
    loop.unlock();
    int32_t delay = game_tick();
    {
      std::lock_guard<std::mutex> lock(displayMutex);
      std::copy_n(frame_buffer(), sizeof snapshot.pixels, snapshot.pixels);
      snapshot.brightnessByte = display_brightness();
      snapshot.overlayRow = overlay_row();
      snapshot.touchEnabled = touch_enabled();
      int32_t skin = shown_skin();
      snapshot.skinIndex = skin;
      shownSkin.store(skin);
      // The counter wraps; the sum is formed unsigned so the wrap is defined.
      snapshot.frameNumber = static_cast<int32_t>(static_cast<uint32_t>(frameCounter.fetch_add(1)) + 1u);
    }
    NotifyFrameListeners(); // the editors' UI loops sleep until something is to be shown
    int64_t now = SteadyNanoseconds();
    if (now - lastSync >= SyncIntervalNanoseconds)
      SyncSave(true);
    deadline = NextFrameDeadline(deadline, frame_period(delay), now);
    loop.lock();
    while (running) {
      int64_t wait = WaitMilliseconds(deadline, SteadyNanoseconds());
      if (wait == 0)
        break;
      loopCv.wait_for(loop, std::chrono::milliseconds(wait));
    }
  }
}

} // namespace zib
