#pragma once
// What the three mini-games share: the score, the best scores kept in the persistent values,
// the title and game-over phases and the A-and-B exit. Thread: game only.
#include <cstdint>

namespace zib {

// Pace of every mini-game frame: 0.2854167 s.
inline constexpr int32_t ArcadeFrameDelay = 1250000;
// Frames both buttons must be held in play to leave for MENU.
inline constexpr int32_t ArcadeExitHoldFrames = 10;

struct ArcadeScore {
  int32_t score = 0;     // never negative; 0 at every start and restart of any game
  bool new_best = false; // whether the last game that ended beat its stored best
};
extern ArcadeScore arcade_score;

extern const uint8_t GameOverArt[30 * 8]; // 63 x 30

// Keeps the larger of score and the stored best of key; sets new_best.
void record_best(uint32_t key);
void draw_score_line(uint8_t x, uint8_t y);
// The game-over screen's best line at y = 92, centred: "NEW BEST!" or the stored best.
void draw_best_line(uint32_t key);

// One title frame: the art, the blinking prompt and the start guard. Returns true when the game
// starts in this frame (score already 0); the caller then runs its start action and the frame ends.
bool arcade_title_phase(const uint8_t* art, int w, int h, int x, int y, uint8_t prompt_x, uint8_t prompt_y);
// One game-over frame of the game with this best-score key. Returns true when B restarts the game
// (score already 0); the caller then runs its restart action and the frame ends.
bool arcade_game_over_phase(uint32_t key);
// In play: with A and B both held for 10 frames, leaves for MENU and returns true.
bool arcade_exit_held();

} // namespace zib
