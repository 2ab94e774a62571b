// DODE RIDODIV, one frame per call while it is the current screen. Thread: game only.
#include "game/arcade/neko_invader.h"

#include <cstdlib>

#include "game/arcade/arcade_frame.h"
#include "game/frame.h"
#include "game/game_hardware.h"
#include "game/game_state.h"
#include "game/save_keys.h"
#include "game/screens.h"

namespace zib {

// Runs a shooting game in which shots fall from the player by themselves and the buttons only move
// the player sideways. Each play frame moves the player and the shot, tests for a hit, spawns an
// enemy if the field is free, and then shows either the explosion or the enemy. The enemy's
// companion acts as the countdown: when its steps run out, the score is recorded and the game is
// over. All of this lives in one state object that a new game does not reset.
NekoInvaderState neko_invader_state;

namespace {

constexpr int32_t PlayerStep = 5;
constexpr int32_t PlayerMaxX = 99;
constexpr int PlayerY = 12;
// A 10-wide shot placed 9 into the 29-wide player leaves 9 pixels on one side and 10 on the other,
// so it falls from the middle.
constexpr int32_t ShotStartOffsetX = 9;
constexpr int32_t ShotStartY = 20;
constexpr int32_t ShotFall = 10;
constexpr int32_t ShotWidth = 10;
constexpr int BackdropY = 38;
constexpr int EnemyY = 86;
constexpr int32_t EnemyWidth = 34;
constexpr int32_t EnemyMinX = 17;
// The largest enemy_x is 17 + 77 = 94, where the 34-wide enemy just touches the right edge at 128.
constexpr int32_t EnemyXRange = 78;
constexpr int32_t HitTop = 81, HitBottom = 118;
constexpr int CompanionY = 91;
constexpr int32_t CompanionOffset = 32;
// Enemies left of this have their companion at their right, others at their left.
constexpr int32_t CompanionSideLimit = 48;
constexpr int32_t LastCompanionStep = 5;
constexpr int32_t ExplosionFrames = 4;

// With both buttons held the player stands still and keeps its facing.
void move_player(NekoInvaderState& s) {
  if (input.a_held_frames >= 1 && input.b_held_frames == 0) {
    s.facing = 0;
    s.player_x -= PlayerStep;
    if (s.player_x <= 0)
      s.player_x = 0;
  } else if (input.b_held_frames >= 1 && input.a_held_frames == 0) {
    s.facing = 1;
    s.player_x += PlayerStep;
    if (s.player_x >= PlayerMaxX)
      s.player_x = PlayerMaxX;
  }
}

void advance_shot(NekoInvaderState& s) {
  s.shot_timer += 1;
  // With an interval of 12 the timer must reach 13. It also counts while a shot is in flight, so
  // after a long flight the next shot may follow at once.
  if (s.shot_timer > s.shot_interval && !s.shot_active) {
    s.shot_active = true;
    s.shot_x = s.player_x + ShotStartOffsetX;
    s.shot_y = ShotStartY;
    s.shot_timer = 0;
  }
  // A shot waits where it is while no enemy is on the field.
  if (s.shot_active && s.enemy_active) {
    s.shot_y += ShotFall;
    if (s.shot_y >= 128)
      s.shot_active = false;
  }
}

bool in_enemy_span(const NekoInvaderState& s, int32_t x) {
  return x >= s.enemy_x && x <= s.enemy_x + EnemyWidth;
}

void test_hit(NekoInvaderState& s) {
  if (!s.enemy_active)
    return;
  // Testing the two edges is enough because the shot is narrower than the enemy. For an enemy at
  // 40 the span is 40 to 74, so shot_x from 30 to 74 hits.
  const bool across = in_enemy_span(s, s.shot_x) || in_enemy_span(s, s.shot_x + ShotWidth);
  if (across && s.shot_y >= HitTop && s.shot_y <= HitBottom) {
    arcade_score.score += 1;
    s.hit = true;
  }
}

void spawn_enemy(NekoInvaderState& s) {
  if (s.enemy_active || s.explosion_active)
    return;
  std::srand(hardware->RandomSeed());
  s.enemy_x = EnemyMinX + std::rand() % EnemyXRange;
  s.enemy_step = 0;
  s.step_timer = 0;
  s.enemy_active = true;
}

void explosion_frame(NekoInvaderState& s) {
  if (!s.explosion_active) { // the frame of the hit
    s.enemy_active = false;
    s.shot_active = false;
    // test_hit does not look at shot_active, so the height has to leave the hit range here;
    // otherwise the spent shot could hit the next enemy.
    s.shot_y = 0;
    s.explosion_active = true;
    s.explosion_frame = 0;
  }
  draw_bitmap(NekoInvaderExplosion[s.explosion_frame], 33, 33, s.enemy_x, EnemyY);
  s.explosion_frame += 1;
  // The frame of the hit shows picture 0 and the next three show 1 to 3. Only the frame after that
  // can spawn an enemy.
  if (s.explosion_frame >= ExplosionFrames) {
    s.explosion_active = false;
    s.hit = false;
  }
}

void enemy_frame(NekoInvaderState& s) {
  draw_bitmap(NekoInvaderEnemy[s.enemy_frame], EnemyWidth, 32, s.enemy_x, EnemyY);
  if (s.enemy_x <= CompanionSideLimit)
    draw_bitmap(NekoInvaderCompanionRight[s.enemy_step], 28, 25, s.enemy_x + CompanionOffset, CompanionY);
  else
    draw_bitmap(NekoInvaderCompanionLeft[s.enemy_step], 28, 25, s.enemy_x - CompanionOffset, CompanionY);
  s.step_timer += 1;
  // With an interval of 3 a step lasts four frames, so six steps give the player 24 frames,
  // counting the one in which the enemy spawns.
  if (s.step_timer > s.step_interval) {
    s.step_timer = 0;
    s.enemy_step += 1;
    if (s.enemy_step > LastCompanionStep) {
      s.enemy_step = 0;
      // The enemy stays active, so after a restart the same one is still there with its steps back
      // at 0.
      s.game_over = true;
      record_best(KeyHighNekoInvader);
    }
  }
  if (s.shot_active)
    draw_bitmap(NekoInvaderShot, ShotWidth, 10, s.shot_x, s.shot_y);
  s.enemy_frame = (s.enemy_frame + 1) % 2;
}

void play_frame(NekoInvaderState& s) {
  if (arcade_exit_held())
    return; // the exit frame stays empty
  move_player(s);
  advance_shot(s);
  draw_score_line(0, 0);
  blink_hold_menu_hint();
  draw_bitmap(NekoInvaderBackdrop[s.backdrop_frame], 128, 80, 0, BackdropY);
  s.backdrop_frame = (s.backdrop_frame + 1) % 5;
  draw_bitmap(NekoInvaderPlayer[s.facing], 29, 20, s.player_x, PlayerY);
  // The hit test comes before the spawn, so a new enemy cannot be hit in the frame it appears.
  test_hit(s);
  spawn_enemy(s);
  if (s.hit || !s.enemy_active)
    explosion_frame(s);
  else
    enemy_frame(s);
}

} // namespace

void neko_invader() {
  frame_delay = ArcadeFrameDelay;
  NekoInvaderState& s = neko_invader_state;
  if (!s.started) {
    // A start carries the field on from the last game; only the phase changes.
    if (arcade_title_phase(NekoInvaderTitle, 112, 34, 8, 40, 7, 100)) {
      s.game_over = false;
      s.started = true;
    }
  } else if (s.game_over) {
    if (arcade_game_over_phase(KeyHighNekoInvader))
      s.game_over = false;
  } else {
    play_frame(s);
  }
}

} // namespace zib
