/*
 * Runs test code on an engine's game thread through one task queue per engine, and answers the
 * engine's calls into the game from thread-local state. A test thread queues a task under the
 * engine's GameHardware pointer and waits; game_tick, on the thread where game_init received that
 * pointer, takes the tasks out in order and runs them. One mutex guards the queues and the task
 * flags, and one condition variable wakes the waiters when a flag changes.
 */
#include "fake_game.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "game/game.h"

namespace fake_game {
namespace {

struct Task {
  std::function<void(GameThreadState&)> body;
  bool started = false;
  bool done = false;
};

std::mutex tasksMutex;
std::condition_variable tasksDone;
std::map<const zib::GameHardware*, std::deque<std::shared_ptr<Task>>> pending;

thread_local GameThreadState state;

void RunPendingTasks() {
  for (;;) {
    std::shared_ptr<Task> task;
    {
      std::lock_guard<std::mutex> lock(tasksMutex);
      auto& queue = pending[state.hardware];
      if (queue.empty())
        return;
      task = queue.front();
      task->started = true;
      queue.pop_front();
    }
    // A task that raises is done too; its exception leaves game_tick as the game's would.
    tasksDone.notify_all(); // started
    // Setting done in a destructor covers a body that throws. Without it the caller would hang,
    // because its wait for done has no timeout.
    struct MarkDone {
      Task& task;
      ~MarkDone() {
        {
          std::lock_guard<std::mutex> lock(tasksMutex);
          task.done = true;
        }
        tasksDone.notify_all();
      }
    } markDone{*task};
    // The lock is not held here, so other threads can queue tasks meanwhile. A body must not call
    // RunOnGameThread for its own engine: that task could not start until this one returned.
    task->body(state);
  }
}

} // namespace

GameThreadState& ThisGame() { return state; }

bool TryRunOnGameThread(zib::Engine& engine, const std::function<void(GameThreadState&)>& body,
                        std::chrono::milliseconds timeout) {
  auto task = std::make_shared<Task>();
  task->body = body;
  std::unique_lock<std::mutex> lock(tasksMutex);
  // Insertions into a std::map leave references to its values valid, so queue can still be used
  // after a wait that released the lock.
  auto& queue = pending[static_cast<zib::GameHardware*>(&engine)];
  queue.push_back(task);
  if (tasksDone.wait_for(lock, timeout, [&] { return task->started; })) {
    // Begun in time: the body refers to the caller's locals, so wait for its end.
    tasksDone.wait(lock, [&] { return task->done; });
    return true;
  }
  std::erase(queue, task); // never begun: the game thread pops tasks under this lock
  return false;
}

void RunOnGameThread(zib::Engine& engine, const std::function<void(GameThreadState&)>& body) {
  if (!TryRunOnGameThread(engine, body, std::chrono::minutes(3)))
    throw std::runtime_error("the game thread did not run the task");
}

} // namespace fake_game

namespace zib {

void set_overlay_allowed(bool) {}
void game_init(GameHardware* hardware) {
  fake_game::state = {};
  fake_game::state.hardware = hardware;
}
int32_t game_tick() {
  // Tasks run before delay is read, so a delay set by a task is returned by this same tick.
  fake_game::RunPendingTasks();
  return fake_game::state.delay;
}
const uint8_t* frame_buffer() { return fake_game::state.frame; }
uint8_t display_brightness() { return fake_game::state.brightness; }
int32_t overlay_row() { return fake_game::state.overlayRow; }
bool touch_enabled() { return fake_game::state.touch; }
int32_t shown_skin() { return fake_game::state.skin; }
double frame_period(int32_t delay) { return delay * 1e-6; }
bool apply_progress(uint32_t level, int32_t xp) {
  // Recorded before the answer is chosen, so refused offers are listed too.
  fake_game::state.progressOffers.emplace_back(level, xp);
  if (!fake_game::state.acceptProgress)
    return false;
  // As the game does: it takes the progress by writing it.
  fake_game::state.hardware->WriteValue(KeyLevel, level);
  fake_game::state.hardware->WriteValue(KeyXp, static_cast<uint32_t>(xp));
  return true;
}
void reapply_settings() { ++fake_game::state.reapplyCalls; }

} // namespace zib
