#pragma once
#include <cstdint>

namespace zib {

// The engine's published copy of a finished frame; always copied whole.
struct DisplaySnapshot {
  uint8_t pixels[2048] = {};
  uint8_t brightnessByte = 255;
  int32_t frameNumber = 0;
  int32_t overlayRow = -1;
  bool touchEnabled = false;
  int32_t skinIndex = 0;
};

} // namespace zib
