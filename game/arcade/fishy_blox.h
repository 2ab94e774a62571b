#pragma once
// ZURUZ ADEZ: single blocks fall into a 7 x 12 board; three or more of one colour joined by
// their sides vanish. Thread: game only.
#include <cstdint>

namespace zib {

inline constexpr int32_t FishyColumns = 7;
inline constexpr int32_t FishyRows = 12;
inline constexpr int32_t FishyCells = FishyColumns * FishyRows; // cell = row * 7 + column
inline constexpr int32_t FishyEmpty = 255;                      // an empty cell, a free group slot
inline constexpr int32_t FishyGroupSlots = 85;

enum FishyPhase : int32_t { FishyPhaseTitle = 0, FishyPhasePlaying = 1, FishyPhaseGameOver = 2 };

struct FishyBloxState {
  int32_t group[FishyGroupSlots];
  int32_t board[FishyCells]; // colour 0..5 or FishyEmpty; holds the falling block too
  int32_t phase = FishyPhaseTitle;
  int32_t backdrop_frame = 0; // 0..1
  int32_t piece_active = 0;
  int32_t piece_colour = 0; // 0..4
  int32_t piece_column = 0;
  int32_t piece_row = 0;
  int32_t fall_timer = 0;        // 1: move frame, 2: fall frame
  int32_t clears_since_drop = 0; // carries over between games of a run
  int32_t move_left = 0;         // accepted, not yet carried out
  int32_t move_right = 0;
  int32_t group_size = 0;

  FishyBloxState() {
    for (int32_t& slot : group)
      slot = FishyEmpty;
    for (int32_t& cell : board)
      cell = FishyEmpty;
  }
};
// Lives for the whole run: leaving the game and coming back carries on with it.
extern FishyBloxState fishy_blox_state;

// Adds to group every cell joined to cell through shared sides with its colour. The caller puts
// cell into slot 0 and sets group_size to 1 first.
void collect_group(int32_t cell);
// Adds one to four random blocks to the drop area, cells 61..81; the generator is not seeded.
void drop_random_blocks();

extern const int32_t FishyColumnX[FishyColumns];
extern const int32_t FishyRowY[FishyRows];

// Art tables, 1-bit rows of ceil(w / 8) bytes.
extern const uint8_t FishyBloxTitle[2048];       // 128 x 128
extern const uint8_t FishyBloxBackdrop[2][2048]; // 128 x 128
extern const uint8_t FishyBloxBlocks[6][8];      // 8 x 8, one per colour

} // namespace zib
