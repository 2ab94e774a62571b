// One synchronisation of the engine's values with the shared save file.
#include <algorithm>

#include "engine/engine.h"
#include "engine/merge_values.h"
#include "engine/save_file.h"
#include "engine/save_lock.h"
#include "game/game.h"

namespace zib {

// Thread: game, between frames (or the destructor after the game thread has ended), so the
// game's functions are called directly and the values need no lock. A synchronisation that
// fails (no data folder, lock not had within 2 s, file not written) changes nothing in the
// engine: its changes and dirty bits stay for the next try.
bool Engine::SyncSave(bool adopt) {
  PersistentValues merged;
  try {
    const std::filesystem::path savePath = SavePath();
    SaveLock lock(LockPathFor(savePath));
    if (!lock.Held())
      return false;
    PersistentValues file;
    bool fileRead = LoadSave(savePath, file);
    merged = MergeValues(values, dirtyMask, file, fileRead);
    if ((!fileRead || merged != file) && !WriteSave(savePath, merged))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  dirtyMask = 0;
  dirty = false;
  lastSync = SteadyNanoseconds();
  if (!adopt)
    return true;

  // Progress comes as a group and only when the game can take it now; it writes level and
  // experience itself. Refused, the newer progress stays in the file and is offered again.
  if (merged[KeyProgressEpoch] != values[KeyProgressEpoch] || merged[KeyLevel] != values[KeyLevel] ||
      merged[KeyXp] != values[KeyXp]) {
    if (apply_progress(merged[KeyLevel], static_cast<int32_t>(merged[KeyXp])))
      values[KeyProgressEpoch] = merged[KeyProgressEpoch];
  }
  bool settingChanged = false;
  for (int k = 0; k < SaveKeyCount; ++k) {
    if (MergeRule(k) == MergeKind::Progress || merged[k] == values[k])
      continue;
    values[k] = merged[k];
    settingChanged = settingChanged || MergeRule(k) == MergeKind::Setting;
  }
  if (settingChanged) {
    reapply_settings();
    sensitivityMirror.exchange(static_cast<int32_t>(std::min<uint32_t>(values[KeySensitivity], 2)));
  }
  // The game's own writes of the adopted progress are not local changes.
  dirtyMask = 0;
  return true;
}

} // namespace zib
