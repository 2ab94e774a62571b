// ZURUZ ADEZ, one frame per call while it is the current screen. Thread: game only.
#include "game/arcade/fishy_blox.h"

#include <cstdlib>

#include "game/arcade/arcade_frame.h"
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/save_keys.h"

namespace zib {

// Runs a falling-block puzzle through title, play and game over, one step per call. The falling
// block is stored in the board like the settled ones, and its row and column tell which cell is
// its own. In play a move frame and a fall frame alternate, and button requests become flags that
// those frames act on. A landed block is searched for joined cells of its colour; three or more
// are cleared and scored, and the next frame spawns a new block. Landing on row 0 records the
// score and ends the game.
FishyBloxState fishy_blox_state;

const int32_t FishyColumnX[FishyColumns] = {33, 42, 51, 60, 69, 78, 87};
const int32_t FishyRowY[FishyRows] = {10, 19, 28, 37, 46, 55, 64, 73, 82, 91, 100, 109};

namespace {

constexpr int32_t BottomRow = FishyRows - 1;
constexpr int32_t LastColumn = FishyColumns - 1;
constexpr int32_t FallingColours = 5; // colour 5 only ever comes from a drop
// A group is searched only from a landed block, whose colour is 0 to 4, so blocks of colour 5 are
// never cleared and stay until the next game empties the board.
constexpr int32_t DropColours = 6;
// Cell 61 is row 8, column 5 (8 * 7 + 5); 21 cells from there end at 81, which is row 11, column
// 4.
constexpr int32_t DropFirstCell = 61;
constexpr int32_t DropCells = 21;
constexpr int32_t DropTries = 11;
constexpr int32_t ClearsPerDrop = 5;
constexpr int32_t HeldRepeatFrames = 4; // a button held this long requests every frame
constexpr int32_t MinGroup = 3;

// Stopping at the first free slot relies on members being packed from slot 0 without gaps. With 85
// slots for 84 cells, even a group that fills the board leaves a free slot as its end mark.
bool in_group(const FishyBloxState& s, int32_t cell) {
  for (int32_t slot : s.group) {
    if (slot == FishyEmpty)
      return false;
    if (slot == cell)
      return true;
  }
  return false;
}

void add_to_group(FishyBloxState& s, int32_t cell) {
  for (int32_t& slot : s.group) {
    if (slot == FishyEmpty) {
      slot = cell;
      s.group_size += 1;
      return;
    }
  }
}

void clear_group(FishyBloxState& s) {
  for (int32_t& slot : s.group)
    slot = FishyEmpty;
}

bool empty(const FishyBloxState& s, int32_t cell) { return s.board[cell] == FishyEmpty; }

enum Request { NoRequest, LeftRequest, RightRequest };

// Yields at most one request a frame, a queued A press before anything else. Repeating by holding
// needs the other button up. A press taken from a queue is spent even if accept_request then turns
// it down.
Request take_request() {
  if (input.a_press_queue > 0) {
    input.a_press_queue -= 1;
    return LeftRequest;
  }
  if (input.a_held_frames >= HeldRepeatFrames && input.b_held_frames == 0)
    return LeftRequest;
  if (input.b_press_queue > 0) {
    input.b_press_queue -= 1;
    return RightRequest;
  }
  if (input.b_held_frames >= HeldRepeatFrames && input.a_held_frames == 0)
    return RightRequest;
  return NoRequest;
}

// A side move is accepted only when the block can pass down that side on its next fall.
void accept_request(FishyBloxState& s, Request request) {
  // From the bottom row the offsets below would reach past the end of the board.
  if (request == NoRequest || !s.piece_active || s.piece_row >= BottomRow)
    return;
  const int32_t i = s.piece_row * FishyColumns + s.piece_column;
  if (request == LeftRequest && s.piece_column > 0)
    s.move_left = empty(s, i + 6) && (empty(s, i + 7) || empty(s, i - 1)) ? 1 : 0;
  else if (request == RightRequest && s.piece_column < LastColumn)
    s.move_right = empty(s, i + 8) && (empty(s, i + 7) || empty(s, i + 1)) ? 1 : 0;
}

int32_t piece_cell(const FishyBloxState& s) { return s.piece_row * FishyColumns + s.piece_column; }

void spawn_piece(FishyBloxState& s) {
  std::srand(hardware->RandomSeed());
  s.piece_colour = std::rand() % FallingColours;
  s.piece_column = std::rand() % FishyColumns;
  s.piece_row = 0;
  s.fall_timer = 0;
  s.piece_active = 1;
  s.move_left = 0;
  s.move_right = 0;
  // This overwrites no settled block, because a block that comes to rest on row 0 ends the game
  // before another spawns.
  s.board[piece_cell(s)] = s.piece_colour;
}

// The side cell is tested again because accept_request also takes a request when that cell is full
// but the one below is free. Here such a request is dropped, while one accepted in a fall frame
// becomes a diagonal step.
void move_frame(FishyBloxState& s) {
  const int32_t i = piece_cell(s);
  if (s.move_right == 1 && s.piece_column < LastColumn && empty(s, i + 1)) {
    s.board[i] = FishyEmpty;
    s.piece_column += 1;
    s.board[i + 1] = s.piece_colour;
  } else if (s.move_left == 1 && s.piece_column > 0 && empty(s, i - 1)) {
    s.board[i] = FishyEmpty;
    s.piece_column -= 1;
    s.board[i - 1] = s.piece_colour;
  }
  s.move_left = 0;
  s.move_right = 0;
}

// Clearing only empties the group's own cells: blocks above them stay where they are. A group of
// four adds 4 to the score.
void land_piece(FishyBloxState& s) {
  const int32_t cell = piece_cell(s);
  clear_group(s);
  s.group[0] = cell;
  s.group_size = 1;
  collect_group(cell);
  if (s.group_size >= MinGroup) {
    for (int32_t& slot : s.group) {
      if (slot == FishyEmpty)
        break;
      s.board[slot] = FishyEmpty;
      slot = FishyEmpty;
    }
    arcade_score.score += s.group_size;
    s.clears_since_drop += 1;
    if (s.clears_since_drop >= ClearsPerDrop) {
      // The group's cells are already empty here, so new blocks may take them. No group search
      // follows the drop, even if it joins three of a colour.
      drop_random_blocks();
      s.clears_since_drop = 0;
    }
  }
  s.piece_active = 0;
}

// Returns false when the block landed on row 0: the game is over and the frame ends.
bool fall_frame(FishyBloxState& s) {
  const int32_t i = piece_cell(s);
  if (s.piece_row < BottomRow && empty(s, i + FishyColumns)) {
    s.board[i] = FishyEmpty;
    // An accepted request sends the block diagonally, into the lower cell its check found empty.
    if (s.move_right == 1) {
      s.piece_column += 1;
      s.move_right = 0;
    }
    if (s.move_left == 1) {
      s.piece_column -= 1;
      s.move_left = 0;
    }
    s.piece_row += 1;
    s.board[piece_cell(s)] = s.piece_colour;
    return true;
  }
  if (s.piece_row == 0) {
    s.phase = FishyPhaseGameOver;
    record_best(KeyHighFishyBlox);
    return false;
  }
  land_piece(s);
  return true;
}

void start_game(FishyBloxState& s) {
  for (int32_t& cell : s.board)
    cell = FishyEmpty;
  drop_random_blocks();
  arcade_score.score = 0;
  // A lost game leaves its last block marked active; without this reset the new game would go on
  // moving it instead of spawning one.
  s.piece_active = 0;
  s.phase = FishyPhasePlaying;
  // Presses queued before the start would otherwise steer the first blocks.
  input.a_press_queue = 0;
  input.b_press_queue = 0;
}

void play_frame(FishyBloxState& s) {
  draw_score_line(0, 0);
  // Tested before any request is taken, so the exit frame leaves the board and the block
  // untouched.
  if (arcade_exit_held())
    return;
  accept_request(s, take_request());
  draw_bitmap(FishyBloxBackdrop[s.backdrop_frame], 128, 128, 0, 0);
  s.backdrop_frame = 1 - s.backdrop_frame;
  if (!s.piece_active) {
    spawn_piece(s);
  } else {
    // The spawn frame is not counted. Timer 1 moves sideways and timer 2 falls and returns to 0,
    // so a block drops one row every two frames.
    s.fall_timer += 1;
    if (s.fall_timer == 1) {
      move_frame(s);
    } else if (s.fall_timer == 2) {
      s.fall_timer = 0;
      if (!fall_frame(s))
        return; // game over: score line and backdrop only
    }
  }
  for (int32_t cell = 0; cell < FishyCells; ++cell) {
    if (s.board[cell] != FishyEmpty)
      draw_bitmap(FishyBloxBlocks[s.board[cell]], 8, 8, FishyColumnX[cell % FishyColumns],
                  FishyRowY[cell / FishyColumns]);
  }
  blink_hold_menu_hint();
}

} // namespace

// The recursion ends because visit records a cell before searching from it. The column tests stop
// the search from wrapping: cell 34 ends row 4, and cell 35, though next in number, begins row 5.
void collect_group(int32_t cell) {
  FishyBloxState& s = fishy_blox_state;
  const int32_t colour = s.board[cell];
  const int32_t col = cell % FishyColumns;
  const int32_t row = cell / FishyColumns;
  // Depth first: each new member is searched from before the remaining neighbours.
  auto visit = [&](int32_t next) {
    if (s.board[next] == colour && !in_group(s, next)) {
      add_to_group(s, next);
      collect_group(next);
    }
  };
  if (col > 0)
    visit(cell - 1);
  if (col < LastColumn)
    visit(cell + 1);
  if (row < BottomRow)
    visit(cell + FishyColumns);
  // Row 0 never holds a settled block while a group is collected.
  if (row >= 2)
    visit(cell - FishyColumns);
}

void drop_random_blocks() {
  FishyBloxState& s = fishy_blox_state;
  const int n = std::rand() % 4 + 1;
  for (int b = 0; b < n; ++b) {
    const int32_t colour = std::rand() % DropColours;
    // After 11 picks of occupied cells this block is left out, so a full area cannot hold up the
    // frame.
    for (int attempt = 0; attempt < DropTries; ++attempt) {
      const int32_t cell = DropFirstCell + std::rand() % DropCells;
      if (empty(s, cell)) {
        s.board[cell] = colour;
        break;
      }
    }
  }
}

// The call that starts or restarts a game only sets it up; the first block spawns in the next one.
void fishy_blox() {
  frame_delay = ArcadeFrameDelay;
  FishyBloxState& s = fishy_blox_state;
  if (s.phase == FishyPhaseTitle) {
    if (arcade_title_phase(FishyBloxTitle, 128, 128, 0, 0, 7, 118))
      start_game(s);
  } else if (s.phase == FishyPhaseGameOver) {
    if (arcade_game_over_phase(KeyHighFishyBlox))
      start_game(s);
  } else {
    play_frame(s);
  }
}

} // namespace zib
