// DERE VOV, one frame per call while it is the current screen. Thread: game only.
#include "game/arcade/long_cat.h"

#include <cstdlib>

#include "game/arcade/arcade_frame.h"
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/save_keys.h"

namespace zib {

LongCatState long_cat_state;

namespace {

constexpr int32_t FieldRows = LongCatLastRow - LongCatFirstRow + 1;
constexpr int CellSize = 8;

enum BodyPiece {
  Horizontal = 0,
  Vertical = 1,
  CornerLeftBottom = 2,
  CornerRightBottom = 3,
  CornerTopLeft = 4,
  CornerTopRight = 5
};
// [own direction][direction of the segment toward the head]; each corner joins the side the cat
// came in from and the side it left by. Opposite pairs cannot occur and draw straight.
constexpr BodyPiece BodyPieces[4][4] = {
    {Vertical, CornerRightBottom, Vertical, CornerLeftBottom},
    {CornerTopLeft, Horizontal, CornerLeftBottom, Horizontal},
    {Vertical, CornerTopRight, Vertical, CornerTopLeft},
    {CornerTopRight, Horizontal, CornerRightBottom, Horizontal},
};

void start_game(LongCatState& s) {
  std::srand(hardware->RandomSeed());
  s.direction = std::rand() % 4;
  s.head_x = std::rand() % LongCatColumns;
  s.head_y = std::rand() % FieldRows + LongCatFirstRow;
  s.segment_x[0] = s.head_x;
  s.segment_y[0] = s.head_y;
  s.segment_dir[0] = s.direction;
  s.length = 2; // the first step makes the start cell segment 1
  s.food_present = 0;
  s.phase = LongCatPhasePlaying;
  input.a_press_queue = 0;
  input.b_press_queue = 0;
}

// At most one turn a frame; a press left in a queue turns the cat in a later frame.
void take_turn(LongCatState& s) {
  if (input.a_press_queue > 0) {
    input.a_press_queue -= 1;
    s.direction = (s.direction + 3) % 4;
  } else if (input.b_press_queue > 0) {
    input.b_press_queue -= 1;
    s.direction = (s.direction + 1) % 4;
  }
}

// The field's opposite edges are joined.
void step_head(LongCatState& s) {
  switch (s.direction) {
  case LongCatUp:
    s.head_y = s.head_y <= LongCatFirstRow ? LongCatLastRow : s.head_y - 1;
    break;
  case LongCatRight:
    s.head_x = s.head_x >= LongCatColumns - 1 ? 0 : s.head_x + 1;
    break;
  case LongCatDown:
    s.head_y = s.head_y >= LongCatLastRow ? LongCatFirstRow : s.head_y + 1;
    break;
  default:
    s.head_x = s.head_x <= 0 ? LongCatColumns - 1 : s.head_x - 1;
    break;
  }
}

void place_food(LongCatState& s) {
  if (s.food_present != 0)
    return;
  // Food may land under the body or on the head.
  std::srand(hardware->RandomSeed());
  s.food_x = std::rand() % LongCatColumns;
  s.food_y = std::rand() % FieldRows + LongCatFirstRow;
  s.food_present = 1;
}

void eat_or_draw_food(LongCatState& s) {
  if (s.head_x == s.food_x && s.head_y == s.food_y) {
    s.length += 1;
    arcade_score.score += 1;
    s.food_present = 0;
  } else {
    draw_bitmap(LongCatFood, 8, 8, CellSize * s.food_x, CellSize * s.food_y);
  }
}

// Compared before the shift: the tail's cell counts only when the cat has just grown, since
// otherwise the tail leaves it in this step.
void check_collision(LongCatState& s) {
  for (int32_t i = 0; i <= s.length - 2; ++i) {
    if (s.segment_x[i] == s.head_x && s.segment_y[i] == s.head_y) {
      s.phase = LongCatPhaseGameOver;
      record_best(KeyHighLongCat);
      return;
    }
  }
}

void shift_segments(LongCatState& s) {
  if (s.length > LongCatMaxLength)
    s.length = LongCatMaxLength;
  for (int32_t i = s.length - 1; i >= 0; --i) {
    s.segment_x[i + 1] = s.segment_x[i];
    s.segment_y[i + 1] = s.segment_y[i];
    s.segment_dir[i + 1] = s.segment_dir[i];
  }
  s.segment_x[0] = s.head_x;
  s.segment_y[0] = s.head_y;
  s.segment_dir[0] = s.direction;
}

void draw_head(int32_t dir, int x, int y) {
  switch (dir) {
  case LongCatUp:
    draw_bitmap(LongCatHeadUp, 10, 15, x - 1, y - 7);
    break;
  case LongCatRight:
    draw_bitmap(LongCatHeadRight, 13, 13, x, y - 5);
    break;
  case LongCatDown:
    draw_bitmap(LongCatHeadDown, 10, 15, x - 1, y - 1);
    break;
  default:
    draw_bitmap(LongCatHeadLeft, 13, 13, x - 5, y - 5);
    break;
  }
}

// left_by: the direction in which the cat left the tail's cell, toward the rest of the body.
void draw_tail(int32_t left_by, int x, int y) {
  switch (left_by) {
  case LongCatUp:
    draw_bitmap(LongCatTailBodyAbove, 10, 13, x - 1, y);
    break;
  case LongCatRight:
    draw_bitmap(LongCatTailBodyRight, 13, 14, x - 5, y - 6);
    break;
  case LongCatDown:
    draw_bitmap(LongCatTailBodyBelow, 10, 13, x - 1, y - 5);
    break;
  default:
    draw_bitmap(LongCatTailBodyLeft, 13, 14, x, y - 6);
    break;
  }
}

void draw_cat(const LongCatState& s) {
  for (int32_t i = 0; i < s.length; ++i) {
    const int x = CellSize * s.segment_x[i];
    const int y = CellSize * s.segment_y[i];
    if (i == 0)
      draw_head(s.segment_dir[0], x, y);
    else if (i == s.length - 1)
      draw_tail(s.segment_dir[s.length - 2], x, y);
    else
      draw_bitmap(LongCatBody[BodyPieces[s.segment_dir[i] & 3][s.segment_dir[i - 1] & 3]], 8, 8, x, y);
  }
}

void play_frame(LongCatState& s) {
  draw_score_line(0, 0);
  // The exit frame still steps and is drawn in full, without a turn; MENU opens on its first row.
  if (arcade_exit_held())
    positions.menu_pos = 0;
  else
    take_turn(s);
  step_head(s);
  place_food(s);
  eat_or_draw_food(s);
  check_collision(s);
  shift_segments(s);
  draw_cat(s);
  blink_hold_menu_hint();
}

} // namespace

void long_cat() {
  frame_delay = ArcadeFrameDelay;
  LongCatState& s = long_cat_state;
  if (s.phase == LongCatPhaseTitle) {
    if (arcade_title_phase(LongCatTitle, 128, 128, 0, 0, 7, 118))
      start_game(s);
  } else if (s.phase == LongCatPhaseGameOver) {
    if (arcade_game_over_phase(KeyHighLongCat))
      start_game(s);
  } else {
    play_frame(s);
  }
}

} // namespace zib
