#pragma once
// Indices of the persistent values, shared by the game and the save file.

namespace zib {

enum SaveKey : int {
  KeyFirstBoot = 0,
  KeyMillenia = 1,
  KeyTimeFormat = 2,
  KeyXp = 3,
  KeyLevel = 4,
  KeyBrightness = 5,
  KeySensitivity = 6,
  KeyHardcore = 7,
  KeyHardcoreCountdownTotal = 8,
  KeyXpFrom = 9,
  KeyProgressEpoch = 10,
  KeySkin = 11,
  KeyUnlocks = 12,
  KeyStatTotalSeconds = 13,
  KeyStatTodaySeconds = 14,
  KeyStatDay = 15,
  KeyStatLongestSession = 16,
  KeyStatStreak = 17,
  KeyStatStreakDay = 18,
  KeyStatBestStreak = 19,
  KeyHighNekoInvader = 20,
  KeyHighFishyBlox = 21,
  KeyHighLongCat = 22,
  SaveKeyCount = 23,
};

inline constexpr unsigned FirstBootMarker = 39321;

} // namespace zib
