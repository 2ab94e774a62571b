// The editors' wake-ups: who is told that a frame was published.
#include <algorithm>

#include "engine/engine.h"

namespace zib {

// Thread: UI.
void Engine::AddFrameListener(platform::WakeSignal* signal) {
  if (!signal)
    return;
  std::lock_guard<std::mutex> lock(listenersMutex);
  frameListeners.push_back(signal);
}

// Thread: UI. Removes one entry; after it returns the game thread no longer touches it.
void Engine::RemoveFrameListener(platform::WakeSignal* signal) {
  std::lock_guard<std::mutex> lock(listenersMutex);
  auto it = std::find(frameListeners.begin(), frameListeners.end(), signal);
  if (it != frameListeners.end())
    frameListeners.erase(it);
}

// Thread: game or UI. One write per listener; nothing allocates.
void Engine::NotifyFrameListeners() {
  std::lock_guard<std::mutex> lock(listenersMutex);
  for (platform::WakeSignal* signal : frameListeners)
    signal->Notify();
}

} // namespace zib
