#pragma once
// The pet screen's HUD steps, called by pet_view at fixed places in its frame. Thread: game only.

namespace zib {

void draw_level_label();
void draw_xp_bar();
void draw_hardcore_bar();
void live_only_notice_step();
void multiplier_banner_step();
void hud_phase_step();

} // namespace zib
