// The game's persistent values, random seeds, calendar and update notice.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "platform/local_time.h"
#include "platform/random_source.h"

namespace zib {

namespace {
// The game passes only valid keys; anything else reads 0 and writes nothing rather than
// touching memory outside the values.
bool IsSaveKey(int key) { return key >= 0 && key < SaveKeyCount; }
static_assert(SaveKeyCount <= 32, "the dirty mask holds one bit per key");
} // namespace

// Thread: game.
uint32_t Engine::ReadValue(int key) { return IsSaveKey(key) ? values[key] : 0; }

// Thread: game. Only a real change marks the key for the next synchronisation; the
// sensitivity mirror follows every write of that key for the level overlay on the UI thread.
void Engine::WriteValue(int key, uint32_t value) {
  if (!IsSaveKey(key))
    return;
  if (values[key] != value) {
    values[key] = value;
    dirtyMask |= 1u << key;
    dirty = true;
  }
  if (key == KeySensitivity)
    sensitivityMirror.store(static_cast<int32_t>(std::min<uint32_t>(value, 2)));
}

// Thread: game. Raises when the random device fails.
uint32_t Engine::RandomSeed() { return platform::RandomDeviceValue(); }

// Thread: game.
int Engine::CurrentMonth() { return platform::LocalDateNow().month; }

// Thread: game. Changes at local midnight.
int Engine::CurrentDay() { return static_cast<int>(platform::DaysSinceEpoch(platform::LocalDateNow())); }

// Thread: game. The flag is read without the checker's lock; the text goes through it.
bool Engine::UpdateVersionText(char* buffer, int size) {
  if (!updateChecker->UpdateAvailable())
    return false;
  std::string version = updateChecker->LatestVersion();
  std::snprintf(buffer, static_cast<size_t>(std::max(size, 0)), "%s", version.c_str());
  return true;
}

// Thread: game.
void Engine::OpenUpdatePage() { updateChecker->OpenReleasePage(); }

} // namespace zib
