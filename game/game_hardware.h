#pragma once
#include <cstdint>

namespace zib {

// The game's whole view of the world outside it. The engine is the one implementation.
// Thread: game. Every operation is called on the game thread only, by the game.
class GameHardware {
public:
  virtual ~GameHardware() = default;
  // button: 0 = A, 1 = B.
  virtual bool ReadButton(int button) = 0;
  virtual int32_t TakePressCount(int button) = 0;
  virtual bool TakeMenuPressed() = 0;
  virtual bool IsMenuDown() = 0;
  virtual bool TakeTouch(int& x, int& y) = 0;
  virtual bool IsAudioActive() = 0;
  virtual int ReadLevel() = 0;
  virtual int ReadLiveLevel() = 0;
  // key: save key index 0..22.
  virtual uint32_t ReadValue(int key) = 0;
  virtual void WriteValue(int key, uint32_t value) = 0;
  virtual uint32_t RandomSeed() = 0;
  virtual int CurrentMonth() = 0;
  virtual bool UpdateVersionText(char* buffer, int size) = 0;
  virtual void OpenUpdatePage() = 0;
  virtual int CurrentDay() = 0;
};

} // namespace zib
