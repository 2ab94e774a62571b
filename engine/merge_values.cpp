/*
 * Combines the engine's values with those read from the save file, by the kind MergeRule gives
 * each key. The result starts as a copy of the file, and a loop settles the keys that stand alone.
 * Day pairs and progress follow as groups, because their values belong together. Neither input is
 * changed.
 */
#include "engine/merge_values.h"

#include <algorithm>

namespace zib {
namespace {

struct DayPairKeys {
  int count;
  int day;
};
constexpr DayPairKeys DayPairs[] = {{KeyStatTodaySeconds, KeyStatDay}, {KeyStatStreak, KeyStatStreakDay}};

// Newer epoch first, then higher level, then higher or equal experience: a reset or a death
// raises the epoch, so it beats any older progress however far it went.
bool EngineProgressWins(const PersistentValues& engine, const PersistentValues& file) {
  if (engine[KeyProgressEpoch] != file[KeyProgressEpoch])
    return engine[KeyProgressEpoch] > file[KeyProgressEpoch];
  if (engine[KeyLevel] != file[KeyLevel])
    return engine[KeyLevel] > file[KeyLevel];
  return engine[KeyXp] >= file[KeyXp];
}

} // namespace

MergeKind MergeRule(int key) {
  switch (key) {
  case KeyXp:
  case KeyLevel:
  case KeyProgressEpoch:
    return MergeKind::Progress;
  case KeyUnlocks:
    return MergeKind::Union;
  case KeyStatTotalSeconds:
  case KeyStatLongestSession:
  case KeyStatBestStreak:
  case KeyHighNekoInvader:
  case KeyHighFishyBlox:
  case KeyHighLongCat:
    return MergeKind::Maximum;
  case KeyStatTodaySeconds:
  case KeyStatDay:
  case KeyStatStreak:
  case KeyStatStreakDay:
    return MergeKind::DayPair;
  default:
    // A key without a case of its own lands here, so a new counter or record must be listed above.
    return MergeKind::Setting;
  }
}

PersistentValues MergeValues(const PersistentValues& engine, uint32_t dirtyMask, const PersistentValues& file,
                             bool fileRead) {
  if (!fileRead)
    return engine;
  PersistentValues merged = file;
  static_assert(SaveKeyCount <= 32, "the dirty mask holds one bit per key");
  for (int k = 0; k < SaveKeyCount; ++k) {
    switch (MergeRule(k)) {
    case MergeKind::Setting:
      // An unmarked setting keeps the file's value, so a change saved there survives an engine
      // that did not touch that key.
      if (dirtyMask & (1u << k))
        merged[k] = engine[k];
      break;
    case MergeKind::Union:
      merged[k] = engine[k] | file[k];
      break;
    case MergeKind::Maximum:
      merged[k] = std::max(engine[k], file[k]);
      break;
    case MergeKind::Progress: // as a group below
    case MergeKind::DayPair:
      break;
    }
  }
  for (const DayPairKeys& pair : DayPairs) {
    // The later day wins even with a smaller count: 50 on day 11 beats 900 on day 10. On equal
    // days the larger count wins, and a full tie leaves the file's pair.
    bool engineNewer = engine[pair.day] > file[pair.day] ||
                       (engine[pair.day] == file[pair.day] && engine[pair.count] > file[pair.count]);
    if (engineNewer) {
      merged[pair.count] = engine[pair.count];
      merged[pair.day] = engine[pair.day];
    }
  }
  if (EngineProgressWins(engine, file))
    for (int k : {KeyXp, KeyLevel, KeyProgressEpoch})
      merged[k] = engine[k];
  return merged;
}

} // namespace zib
