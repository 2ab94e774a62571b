// The per-key merge of an engine's values with the save file's.
#include <gtest/gtest.h>

#include <vector>

#include "engine/merge_values.h"

namespace {

using namespace zib;

struct Entry {
  int key;
  uint32_t value;
};

// Keys that are not listed stay 0, the same as a key absent from a save file. A key listed twice
// keeps its last value. Keys index the array directly, so they must lie in 0 to SaveKeyCount - 1.
PersistentValues Make(const std::vector<Entry>& entries) {
  PersistentValues values{};
  for (const Entry& e : entries)
    values[e.key] = e.value;
  return values;
}

TEST(MergeRule, EveryKeyHasItsRule) {
  // Indexed by key number, so the order of the rows matters. Keys 3, 4 and 10 are experience,
  // level and epoch, decided as one group; 14 with 15 and 17 with 18 are a count and its day. A
  // new key needs its entry here, since a missing last entry would silently become the enumerator
  // with value 0.
  const MergeKind expected[SaveKeyCount] = {
      MergeKind::Setting,  MergeKind::Setting, MergeKind::Setting, MergeKind::Progress, MergeKind::Progress,
      MergeKind::Setting,  MergeKind::Setting, MergeKind::Setting, MergeKind::Setting,  MergeKind::Setting,
      MergeKind::Progress, MergeKind::Setting, MergeKind::Union,   MergeKind::Maximum,  MergeKind::DayPair,
      MergeKind::DayPair,  MergeKind::Maximum, MergeKind::DayPair, MergeKind::DayPair,  MergeKind::Maximum,
      MergeKind::Maximum,  MergeKind::Maximum, MergeKind::Maximum};
  for (int k = 0; k < SaveKeyCount; ++k)
    EXPECT_EQ(MergeRule(k), expected[k]) << "key " << k;
}

struct MergeCase {
  const char* name;
  std::vector<Entry> engine;
  // Bit k marks key k as changed by the engine, so 1u << KeySkin marks the skin alone.
  uint32_t dirtyMask;
  std::vector<Entry> file;
  std::vector<Entry> expected; // keys checked in the result
};

// Grouped keys come from one side together. Level 6 with experience 10 beats level 5 with 300, and
// the result keeps 10, not the larger 300. Likewise day 20000 with 50 seconds beats day 19999 with
// 900; the seconds are compared when the days are equal. For unlocks, 2 and 4 give 6, where a
// maximum would give 4. The score 4294967295 against 1 needs an unsigned comparison, since as a
// signed number it would be -1 and lose.
const std::vector<MergeCase> MergeCases = {
    {"higher level of the same epoch wins with its experience",
     {{KeyLevel, 6}, {KeyXp, 10}},
     0,
     {{KeyLevel, 5}, {KeyXp, 300}},
     {{KeyLevel, 6}, {KeyXp, 10}}},
    {"the file's higher level wins",
     {{KeyLevel, 5}, {KeyXp, 300}},
     0,
     {{KeyLevel, 6}, {KeyXp, 10}},
     {{KeyLevel, 6}, {KeyXp, 10}}},
    {"same level: more experience wins",
     {{KeyLevel, 5}, {KeyXp, 120}},
     0,
     {{KeyLevel, 5}, {KeyXp, 80}},
     {{KeyLevel, 5}, {KeyXp, 120}}},
    {"same level: less experience loses",
     {{KeyLevel, 5}, {KeyXp, 80}},
     0,
     {{KeyLevel, 5}, {KeyXp, 120}},
     {{KeyLevel, 5}, {KeyXp, 120}}},
    {"a newer epoch beats any level",
     {{KeyProgressEpoch, 4}, {KeyLevel, 1}, {KeyXp, 0}},
     0,
     {{KeyProgressEpoch, 3}, {KeyLevel, 20}, {KeyXp, 900}},
     {{KeyProgressEpoch, 4}, {KeyLevel, 1}, {KeyXp, 0}}},
    {"an older epoch loses to the file",
     {{KeyProgressEpoch, 3}, {KeyLevel, 20}, {KeyXp, 900}},
     0,
     {{KeyProgressEpoch, 4}, {KeyLevel, 1}, {KeyXp, 5}},
     {{KeyProgressEpoch, 4}, {KeyLevel, 1}, {KeyXp, 5}}},
    {"a changed setting is the engine's",
     {{KeySkin, 2}, {KeySensitivity, 0}},
     1u << KeySkin,
     {{KeySkin, 1}, {KeySensitivity, 2}},
     {{KeySkin, 2}, {KeySensitivity, 2}}},
    {"an unchanged setting is the file's, also where the file lacks it",
     {{KeyFirstBoot, 39321}, {KeyBrightness, 2}},
     0,
     {{KeyFirstBoot, 39321}},
     {{KeyFirstBoot, 39321}, {KeyBrightness, 0}}},
    {"settings 0 to 2 follow the dirty bits too",
     {{KeyFirstBoot, 39321}, {KeyMillenia, 20}, {KeyTimeFormat, 1}},
     (1u << KeyFirstBoot) | (1u << KeyMillenia) | (1u << KeyTimeFormat),
     {},
     {{KeyFirstBoot, 39321}, {KeyMillenia, 20}, {KeyTimeFormat, 1}}},
    {"unlocks are united", {{KeyUnlocks, 2}}, 0, {{KeyUnlocks, 4}}, {{KeyUnlocks, 6}}},
    {"the best score is the larger, whichever side has it",
     {{KeyHighNekoInvader, 1200}, {KeyHighFishyBlox, 10}, {KeyHighLongCat, 4294967295u}},
     0,
     {{KeyHighNekoInvader, 900}, {KeyHighFishyBlox, 11}, {KeyHighLongCat, 1}},
     {{KeyHighNekoInvader, 1200}, {KeyHighFishyBlox, 11}, {KeyHighLongCat, 4294967295u}}},
    {"totals, longest session and best streak are maxima",
     {{KeyStatTotalSeconds, 10}, {KeyStatLongestSession, 9}, {KeyStatBestStreak, 3}},
     0,
     {{KeyStatTotalSeconds, 8}, {KeyStatLongestSession, 12}, {KeyStatBestStreak, 3}},
     {{KeyStatTotalSeconds, 10}, {KeyStatLongestSession, 12}, {KeyStatBestStreak, 3}}},
    {"today's seconds of a later day win even when fewer",
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 50}},
     0,
     {{KeyStatDay, 19999}, {KeyStatTodaySeconds, 900}},
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 50}}},
    {"on the same day the larger count wins",
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 50}},
     0,
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 900}},
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 900}}},
    {"an earlier day loses its larger count",
     {{KeyStatStreakDay, 19990}, {KeyStatStreak, 30}},
     0,
     {{KeyStatStreakDay, 20000}, {KeyStatStreak, 2}},
     {{KeyStatStreakDay, 20000}, {KeyStatStreak, 2}}},
    {"the two pairs are decided apart",
     {{KeyStatDay, 20001}, {KeyStatTodaySeconds, 1}, {KeyStatStreakDay, 19000}, {KeyStatStreak, 9}},
     0,
     {{KeyStatDay, 20000}, {KeyStatTodaySeconds, 99}, {KeyStatStreakDay, 20000}, {KeyStatStreak, 1}},
     {{KeyStatDay, 20001}, {KeyStatTodaySeconds, 1}, {KeyStatStreakDay, 20000}, {KeyStatStreak, 1}}},
    {"dirty bits do not matter outside settings",
     {{KeyHighLongCat, 1}, {KeyLevel, 1}, {KeyStatDay, 1}},
     0xFFFFFFFFu,
     {{KeyHighLongCat, 5}, {KeyLevel, 2}, {KeyStatDay, 2}},
     {{KeyHighLongCat, 5}, {KeyLevel, 2}, {KeyStatDay, 2}}},
};

TEST(MergeValues, Rules) {
  for (const MergeCase& c : MergeCases) {
    SCOPED_TRACE(c.name);
    PersistentValues engine = Make(c.engine), file = Make(c.file);
    // Copies from before the call, compared afterwards to show that the merge leaves both of its
    // inputs as they were.
    const PersistentValues engineBefore = engine, fileBefore = file;
    // The last argument says that the file was read, so its zeros count as values: an unchanged
    // brightness of 2 becomes 0 when the file lacks the key.
    PersistentValues merged = MergeValues(engine, c.dirtyMask, file, true);
    for (const Entry& e : c.expected)
      EXPECT_EQ(merged[e.key], e.value) << "key " << e.key;
    EXPECT_EQ(engine, engineBefore);
    EXPECT_EQ(file, fileBefore);
  }
}

// The engine's values run from 100 upwards, one for each key, so a value put under the wrong key
// would show. The file's 4000000000 is larger than all of them and would win any maximum or day
// comparison that still looked at the file.
TEST(MergeValues, UnreadFileGivesTheEngineValuesWhatever) {
  PersistentValues engine{};
  for (int k = 0; k < SaveKeyCount; ++k)
    engine[k] = 100u + static_cast<uint32_t>(k);
  PersistentValues file{};
  file.fill(4000000000u);
  // With no dirty bits a file that was read would decide the settings, so this call shows that the
  // unread flag comes before the mask.
  EXPECT_EQ(MergeValues(engine, 0, file, false), engine);
  EXPECT_EQ(MergeValues(engine, 0xFFFFFFFFu, file, false), engine);
}

// Merging again with what was just saved must change nothing. The values 1, 4, 7 and so on are
// distinct and not zero, so a rule that added the sides or dropped a key would show. The mask
// makes no difference, since both sides offer the same value.
TEST(MergeValues, EqualSidesMergeToThemselves) {
  PersistentValues values{};
  for (int k = 0; k < SaveKeyCount; ++k)
    values[k] = 3u * static_cast<uint32_t>(k) + 1u;
  EXPECT_EQ(MergeValues(values, 0, values, true), values);
  EXPECT_EQ(MergeValues(values, 0xFFFFFFFFu, values, true), values);
}

} // namespace
