#pragma once
// DERE VOV: a long cat crawls over a 16 x 14 field whose opposite edges are joined, turned a
// quarter turn by each press of A (left) or B (right). Thread: game only.
#include <cstdint>

namespace zib {

inline constexpr int32_t LongCatColumns = 16;
inline constexpr int32_t LongCatFirstRow = 1; // row 0 is the score band
inline constexpr int32_t LongCatLastRow = 14;
inline constexpr int32_t LongCatMaxLength = 255;
inline constexpr int32_t LongCatSegmentSlots = 260; // room for the shift of a 255-segment cat

enum LongCatPhase : int32_t { LongCatPhaseTitle = 0, LongCatPhasePlaying = 1, LongCatPhaseGameOver = 2 };
// Directions: 0 up (y - 1), 1 right (x + 1), 2 down (y + 1), 3 left (x - 1).
enum LongCatDirection : int32_t { LongCatUp = 0, LongCatRight = 1, LongCatDown = 2, LongCatLeft = 3 };

struct LongCatState {
  int32_t segment_x[LongCatSegmentSlots] = {}; // segment 0 is the head
  int32_t segment_y[LongCatSegmentSlots] = {};
  int32_t segment_dir[LongCatSegmentSlots] = {}; // direction the cat moved into that cell
  int32_t phase = LongCatPhaseTitle;
  int32_t length = 0; // 2..255 in play
  int32_t head_x = 0;
  int32_t head_y = 0;
  int32_t direction = 0; // of the next step
  int32_t food_x = 0;
  int32_t food_y = 0;
  int32_t food_present = 0;
};
// Lives for the whole run.
extern LongCatState long_cat_state;

// Art tables, 1-bit rows of ceil(w / 8) bytes. Tails are named by the side the rest of the body
// lies on; heads by the direction they move.
extern const uint8_t LongCatTitle[2048];           // 128 x 128
extern const uint8_t LongCatTailBodyLeft[2 * 14];  // 13 x 14
extern const uint8_t LongCatTailBodyRight[2 * 14]; // 13 x 14
extern const uint8_t LongCatTailBodyAbove[2 * 13]; // 10 x 13
extern const uint8_t LongCatTailBodyBelow[2 * 13]; // 10 x 13
extern const uint8_t LongCatHeadRight[2 * 13];     // 13 x 13
extern const uint8_t LongCatHeadLeft[2 * 13];      // 13 x 13
extern const uint8_t LongCatHeadDown[2 * 15];      // 10 x 15
extern const uint8_t LongCatHeadUp[2 * 15];        // 10 x 15
// 8 x 8: horizontal, vertical, corner left-bottom, corner right-bottom, corner top-left,
// corner top-right.
extern const uint8_t LongCatBody[6][8];
extern const uint8_t LongCatFood[8]; // 8 x 8

} // namespace zib
