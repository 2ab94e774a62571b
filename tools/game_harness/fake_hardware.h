#pragma once
// A scriptable zib::GameHardware for the game's test suites and the frame renderer.
// Each field is what the next call returns; a test sets them between game_tick calls.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_hardware.h"
#include "game/save_keys.h"

namespace zib {

class FakeHardware : public GameHardware {
public:
  // Buttons: `down` is what ReadButton gives; pressButton() queues one press as the engine
  // would (down edge counted, reads held for the next two polls even if released at once).
  bool down[2] = {false, false};
  int32_t presses[2] = {0, 0};
  int holdPolls[2] = {0, 0};
  bool menuPressed = false;
  bool menuDown = false;
  int touchX = -1, touchY = -1;
  bool audioActive = false;
  int level = 0;
  int liveLevel = 0;
  std::array<uint32_t, SaveKeyCount> values{};
  std::vector<std::pair<int, uint32_t>> writes; // every WriteValue call in order
  std::vector<uint32_t> seeds;                  // RandomSeed results in order; repeats the last
  size_t seedIndex = 0;
  int seedCalls = 0;
  int month = 6;
  int day = 20000;
  std::string newerVersion; // empty: no update
  int updatePageOpens = 0;

  void pressButton(int b) {
    ++presses[b];
    holdPolls[b] = 2;
  }
  void tap(int b) { pressButton(b); }
  void click(int x, int y) {
    touchX = x;
    touchY = y;
  }
  void pressMenu() { menuPressed = true; }

  bool ReadButton(int b) override {
    if (down[b] || holdPolls[b] > 0) {
      if (holdPolls[b] > 0)
        --holdPolls[b];
      return true;
    }
    return false;
  }
  int32_t TakePressCount(int b) override {
    int32_t n = presses[b];
    presses[b] = 0;
    return n;
  }
  bool TakeMenuPressed() override {
    bool p = menuPressed;
    menuPressed = false;
    return p;
  }
  bool IsMenuDown() override { return menuDown; }
  bool TakeTouch(int& x, int& y) override {
    if (touchX < 0)
      return false;
    x = touchX;
    y = touchY;
    touchX = touchY = -1;
    return true;
  }
  bool IsAudioActive() override { return audioActive; }
  int ReadLevel() override { return level; }
  int ReadLiveLevel() override { return liveLevel; }
  uint32_t ReadValue(int key) override { return values[key]; }
  void WriteValue(int key, uint32_t value) override {
    values[key] = value;
    writes.emplace_back(key, value);
  }
  uint32_t RandomSeed() override {
    ++seedCalls;
    if (seeds.empty())
      return 12345;
    uint32_t s = seeds[seedIndex < seeds.size() ? seedIndex : seeds.size() - 1];
    ++seedIndex;
    return s;
  }
  int CurrentMonth() override { return month; }
  bool UpdateVersionText(char* buffer, int size) override {
    if (newerVersion.empty())
      return false;
    std::strncpy(buffer, newerVersion.c_str(), size - 1);
    buffer[size - 1] = 0;
    return true;
  }
  void OpenUpdatePage() override { ++updatePageOpens; }
  int CurrentDay() override { return day; }

  // Marks the save as past its first boot, so game_init keeps what the test stored.
  void markBooted() { values[KeyFirstBoot] = FirstBootMarker; }
};

} // namespace zib
