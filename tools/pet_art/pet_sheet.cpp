// The pet at its 30 levels: one row of 12 frames (128 x 80) per level. Which pose each frame
// gets follows the level's animation rows: the silent row breathes and blinks, the playing row
// bobs and taps, the loud row jumps and sings.
#include <algorithm>
#include <map>

#include "cat.h"
#include "game/pet_art.h"
#include "sheets.h"

namespace pet_art {

namespace {

struct Role {
  int row = -1;   // 0 silent, 1 playing, 2 loud
  int index = 0;  // order of first appearance among the row's new frames
  int count = 1;  // new frames in the row
  int height = 0; // loud rows that go up and down: step of the climb
  int max_height = 1;
  bool ramp = false; // the row plays back and forth rather than round
};

std::vector<int> row_entries(const zib::PetAnimation& a, int row) {
  std::vector<int> out;
  for (int i = 0; i < a.row_length && a.rows[row][i] != 255; ++i)
    out.push_back(a.rows[row][i]);
  return out;
}

std::map<int, Role> roles_for(const zib::PetAnimation& a) {
  std::map<int, Role> roles;
  for (int row = 0; row < 3; ++row) {
    const auto seq = row_entries(a, row);
    std::vector<int> fresh;
    for (int f : seq)
      if (!roles.count(f) && std::find(fresh.begin(), fresh.end(), f) == fresh.end())
        fresh.push_back(f);
    std::vector<int> counts(16, 0);
    for (int f : seq)
      counts[f]++;
    bool repeats = false;
    for (int f : fresh)
      repeats = repeats || counts[f] > 1;
    std::map<int, int> height;
    int prev = -1;
    for (int f : seq) {
      if (!height.count(f))
        height[f] = prev >= 0 && height.count(prev) ? height[prev] + 1 : (roles.count(f) ? 0 : 1);
      prev = f;
    }
    int maxh = 1;
    for (int f : fresh)
      maxh = std::max(maxh, height[f]);
    for (size_t i = 0; i < fresh.size(); ++i) {
      Role r;
      r.row = row;
      r.index = static_cast<int>(i);
      r.count = static_cast<int>(fresh.size());
      r.ramp = repeats && row == 2;
      r.height = height[fresh[i]];
      r.max_height = maxh;
      roles[fresh[i]] = r;
    }
  }
  return roles;
}

CatPose pose_for(const Role& r, int level) {
  CatPose p;
  const double th = 2 * M_PI * r.index / std::max(1, r.count);
  switch (r.row) {
  case 0:
    p.breath = std::sin(th);
    p.tail_swing = 0.25 * std::sin(th);
    if (r.count == 4 && level == 3) { // a slow row of single gestures
      p.eyes = r.index == 1 ? 1 : 0;
      p.tail_swing = r.index == 2 ? 0.9 : 0.0;
      p.ear_twitch = r.index == 3 ? 1 : 0;
    } else if (r.index > 0 && r.index == r.count - 1 && r.count != 2) {
      p.eyes = 1; // blink closes the cycle
    } else if (level == 7) {
      p.eyes = 4; // the dozy pet of level 7 holds its pose
      p.tail_swing = 0.5 * std::sin(th);
    }
    break;
  case 1:
    p.head_dx = 1.5 * std::sin(th) * (0.6 + 0.4 * look_for_level(level).scale);
    p.head_tilt = 0.12 * std::sin(th);
    p.tail_swing = 0.8 * std::sin(th + 0.8);
    p.paw_up = r.count >= 3 ? (r.index % 2 == 0 ? 1 : 2) : (r.index == 0 ? 1 : 0);
    p.eyes = r.index % 2 == 1 ? 2 : 0;
    p.look_dx = std::sin(th) > 0.3 ? 1 : std::sin(th) < -0.3 ? -1 : 0;
    p.notes = 1;
    p.note_phase = static_cast<double>(r.index) / r.count;
    break;
  default: {
    const double jump = std::max(7.0, 11.0 * look_for_level(level).scale);
    double u;
    if (r.ramp)
      u = static_cast<double>(r.height) / std::max(1, r.max_height);
    else
      u = (1 - std::cos(th)) / 2;
    p.lift = jump * u;
    p.squash = u < 0.2 ? 0.7 : -0.4 * u;
    p.paw_up = u > 0.6 ? 3 : (r.index % 2 == 0 ? 1 : 2);
    p.eyes = u > 0.6 ? 2 : 3;
    p.mouth = 1;
    p.tail_swing = u > 0.5 ? 1.0 : -0.6;
    p.notes = 3;
    p.note_phase = static_cast<double>(r.index) / r.count;
    break;
  }
  }
  return p;
}

} // namespace

Canvas pet_level_frame(int level, int frame) {
  static std::map<int, std::map<int, Role>> cache;
  if (!cache.count(level))
    cache[level] = roles_for(zib::PetAnimationTable[level - 1]);
  Canvas c(128, 80);
  const auto& roles = cache[level];
  const auto it = roles.find(frame);
  if (it == roles.end())
    return c; // a slot the level never shows stays dark
  draw_cat(c, look_for_level(level), pose_for(it->second, level), 60, 76);
  return c;
}

Canvas pet_sheet() {
  Canvas sheet(128 * zib::PetFramesPerLevel, 80 * 30);
  for (int level = 1; level <= 30; ++level)
    for (int f = 0; f < zib::PetFramesPerLevel; ++f)
      sheet.blit(pet_level_frame(level, f), f * 128, (level - 1) * 80, true);
  return sheet;
}

} // namespace pet_art
