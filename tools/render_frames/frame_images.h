#pragma once
// Turning game frames into pictures a person can look at: lit pixels light on dark, scaled up.
#include <cstdint>
#include <string>
#include <vector>

namespace zib {

struct CapturedFrame {
  int number = 0;              // frames counted from game_init, the first being 1
  std::vector<uint8_t> pixels; // 2048 bytes in the frame's band layout
};

// One frame, each display pixel a scale x scale square.
bool write_frame_png(const std::string& path, const CapturedFrame& frame, int scale);
// Many frames in a grid of `columns`, each tile labelled with its frame number.
bool write_sheet_png(const std::string& path, const std::vector<CapturedFrame>& frames, int scale,
                     int columns);

} // namespace zib
