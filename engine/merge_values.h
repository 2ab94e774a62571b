#pragma once
// How one engine's values and the save file's combine, key by key. Pure functions. Thread: any.
#include <cstdint>

#include "engine/persistent_values.h"

namespace zib {

enum class MergeKind : int {
  Setting = 0,  // the engine's value when it changed it since its last synchronisation
  Progress = 1, // xp, level and progress_epoch as one group from one side
  Maximum = 2,  // the larger value
  DayPair = 3,  // a count with its day, from the later day or the larger count on one day
  Union = 4,    // bitwise OR
};

MergeKind MergeRule(int key);

// The merged values of the engine's (with the keys it changed in dirtyMask) and the file's;
// when the file was not read, the engine's values unchanged.
PersistentValues MergeValues(const PersistentValues& engine, uint32_t dirtyMask, const PersistentValues& file,
                             bool fileRead);

} // namespace zib
