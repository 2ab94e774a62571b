// The frame every mini-game shares: score, best scores, title and game-over phases, A-and-B exit.
// Thread: game only.
#include "game/arcade/arcade_frame.h"

#include <cstdio>
#include <cstring>

#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"

namespace zib {

ArcadeScore arcade_score;

namespace {

// Title frames that must pass before B may start a game, so that B still held from ARCADE
// (where it chose the game) does not start it at once.
constexpr int32_t StartGuardFrames = 2;

constexpr int GameOverArtX = 32, GameOverArtY = 30;
constexpr uint8_t GameOverScoreX = 24, GameOverScoreY = 80;
constexpr int BestLineY = 92;
constexpr uint8_t RestartPromptX = 40, RestartPromptY = 107;

} // namespace

void record_best(uint32_t key) {
  const uint32_t best = hardware->ReadValue(static_cast<int>(key));
  arcade_score.new_best = static_cast<uint32_t>(arcade_score.score) > best;
  if (arcade_score.new_best)
    hardware->WriteValue(static_cast<int>(key), static_cast<uint32_t>(arcade_score.score));
}

void draw_score_line(uint8_t x, uint8_t y) {
  char text[32];
  std::snprintf(text, sizeof text, "SCORE: %04d", arcade_score.score);
  draw_string(x, y, text);
}

void draw_best_line(uint32_t key) {
  char text[32];
  if (arcade_score.new_best)
    std::snprintf(text, sizeof text, "NEW BEST!");
  else
    std::snprintf(text, sizeof text, "BEST:  %04u",
                  static_cast<unsigned>(hardware->ReadValue(static_cast<int>(key))));
  const int x = (128 - 7 * static_cast<int>(std::strlen(text))) / 2;
  draw_string(x, BestLineY, text);
}

bool arcade_title_phase(const uint8_t* art, int w, int h, int x, int y, uint8_t prompt_x, uint8_t prompt_y) {
  draw_bitmap(art, w, h, x, y);
  draw_blinking_text(prompt_x, prompt_y, "PRESS B TO START");
  if (input.b_held_frames >= 1 && input.a_held_frames == 0) {
    if (input.start_debounce >= StartGuardFrames) {
      input.start_debounce = 0;
      arcade_score.score = 0;
      return true;
    }
    input.start_debounce += 1;
  } else if (input.start_debounce <= StartGuardFrames) {
    input.start_debounce += 1;
  }
  return false;
}

bool arcade_game_over_phase(uint32_t key) {
  draw_bitmap(GameOverArt, 63, 30, GameOverArtX, GameOverArtY);
  draw_score_line(GameOverScoreX, GameOverScoreY);
  draw_best_line(key);
  draw_blinking_text(RestartPromptX, RestartPromptY, "PRESS B");
  // B alone restarts: A and the start guard are not looked at here.
  if (input.b_held_frames >= 1) {
    arcade_score.score = 0;
    return true;
  }
  return false;
}

bool arcade_exit_held() {
  if (input.a_held_frames < ArcadeExitHoldFrames || input.b_held_frames < ArcadeExitHoldFrames)
    return false;
  current_screen = ScreenMenu;
  input.a_held_frames = 0;
  input.b_held_frames = 0;
  input.start_debounce = 0;
  return true;
}

} // namespace zib
