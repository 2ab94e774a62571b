#pragma once
// What an editor uses of the engine: the buttons, Menu and display touches it sends, and the
// published state its controls draw from. zib::Engine implements it; the editor's controls,
// key handler and layout know the engine only through it. Thread: UI, every call.
#include <cstdint>

#include "engine/display_snapshot.h"
#include "platform/wake_signal.h"

namespace zib {

// The instances of the module that may process audio blocks now: the low 32 bits of the
// engine's processing state (its high 32 bits count how often one started to).
constexpr uint32_t ProcessingInstances(uint64_t processingState) {
  return static_cast<uint32_t>(processingState);
}

class EditorEngine {
public:
  virtual ~EditorEngine() = default;

  virtual void SetButton(int button, bool down) = 0;
  // Menu has no press count: a down edge sets the pressed flag, an up clears the held state.
  virtual void SetMenu(bool down) = 0;
  // A display click at pixel (x, y), 0..127 each; replaces one the game has not taken.
  virtual void SetTouch(int x, int y) = 0;

  virtual void CopySnapshot(DisplaySnapshot& out) = 0;
  // The highest fresh level of the engine's taps (only live ones when liveOnly); anyFresh says
  // whether any tap was fresh.
  virtual float PeakTapLevel(bool& anyFresh, bool liveOnly) = 0;
  virtual bool IsButtonDown(int button) const = 0;
  virtual bool IsMenuHeld() const = 0;
  // Moves on with every published frame; may wrap, so only a change counts.
  virtual int32_t FrameCounter() const = 0;
  virtual int32_t ShownSkin() const = 0;
  virtual int32_t SensitivityMirror() const = 0;

  // Changes whenever an instance of the module starts or stops being allowed to process blocks
  // (ProcessingInstances gives how many are now). A tap becomes fresh only from a block, so while
  // this stays the same with no instance counted, no tap of the module changes.
  virtual uint64_t ProcessingState() const = 0;

  // An editor's UI loop that wants to wake when a frame is published, a button changes (which
  // another editor of this engine shows too) or the processing state changes. The signal must stay alive
  // until removed; a pointer added twice is notified twice and must be removed twice.
  virtual void AddFrameListener(platform::WakeSignal* signal) = 0;
  virtual void RemoveFrameListener(platform::WakeSignal* signal) = 0;
};

} // namespace zib
