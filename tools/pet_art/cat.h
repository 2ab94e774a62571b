#pragma once
// The pet, drawn from shapes: a sitting cat seen from the front whose size, proportions and
// features follow its level, in a pose given per frame.
#include "raster.h"

namespace pet_art {

struct CatLook {
  double scale = 1.0;     // overall size
  double head_factor = 1; // head size relative to the body (kittens have big heads)
  double tail_length = 1; // 0..1
  double ear_point = 0.5; // 0 round kitten ears .. 1 tall pointed ears
  int whiskers = 0;       // per side
  bool inner_ears = false, toes = false, forehead_stripes = false, body_stripes = false;
  bool tail_rings = false, collar = false, bell = false, cheek_fluff = false, patch = false;
  bool ear_tufts = false, brows = false, fluffy_tail = false, scarf = false, forehead_star = false;
  bool mane = false, cape = false, cape_clasp = false, twin_tails = false, sparkles = false;
  bool star_tail = false, crown = false;
  bool head_curl = false, chest_fluff = false, socks = false, scarf_stripes = false, cheek_marks = false;
  int forehead_stripe_count = 1;
};

CatLook look_for_level(int level);

struct CatPose {
  double lift = 0;       // pixels above the ground (jumps)
  double squash = 0;     // -1 stretched .. 1 squashed (body height)
  double breath = 0;     // -1..1, small chest movement
  double head_dx = 0;    // head bob, pixels
  double head_tilt = 0;  // radians
  double tail_swing = 0; // -1..1
  int eyes = 0;          // 0 open, 1 closed, 2 happy arcs, 3 wide, 4 half
  int mouth = 0;         // 0 small, 1 open (singing), 2 yawn
  int paw_up = 0;        // 0 none, 1 left, 2 right, 3 both (arms up)
  int look_dx = 0;       // pupils sideways
  int ear_twitch = 0;    // 0 none, 1 left ear flicks
  int notes = 0;         // music notes around
  double note_phase = 0; // 0..1 where the notes float
  bool ground = true;    // shadow line under the cat
};

// Draws the cat with its ground point at (cx, ground_y).
void draw_cat(Canvas& c, const CatLook& look, const CatPose& pose, double cx, double ground_y);

} // namespace pet_art
