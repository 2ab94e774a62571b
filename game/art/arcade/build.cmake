# The arcade's art sheets, drawn by tools/arcade_art (run it after changing a picture there).
# Sheets hold their tiles left to right; lit pixels are white.
set(arcade_art_dir ${CMAKE_CURRENT_LIST_DIR})
zib_art_table(zib_game arcade_art_tables.cpp
  ${arcade_art_dir}/game_over.png GameOverArt 63 30 0
  ${arcade_art_dir}/neko_title.png NekoInvaderTitle 112 34 0
  ${arcade_art_dir}/neko_backdrop.png NekoInvaderBackdrop 128 80 5
  ${arcade_art_dir}/neko_player.png NekoInvaderPlayer 29 20 2
  ${arcade_art_dir}/neko_shot.png NekoInvaderShot 10 10 0
  ${arcade_art_dir}/neko_enemy.png NekoInvaderEnemy 34 32 2
  ${arcade_art_dir}/neko_companion_right.png NekoInvaderCompanionRight 28 25 6
  ${arcade_art_dir}/neko_companion_left.png NekoInvaderCompanionLeft 28 25 6
  ${arcade_art_dir}/neko_explosion.png NekoInvaderExplosion 33 33 4
  ${arcade_art_dir}/fishy_title.png FishyBloxTitle 128 128 0
  ${arcade_art_dir}/fishy_backdrop.png FishyBloxBackdrop 128 128 2
  ${arcade_art_dir}/fishy_blocks.png FishyBloxBlocks 8 8 6
  ${arcade_art_dir}/long_cat_title.png LongCatTitle 128 128 0
  ${arcade_art_dir}/long_cat_tail_body_left.png LongCatTailBodyLeft 13 14 0
  ${arcade_art_dir}/long_cat_tail_body_right.png LongCatTailBodyRight 13 14 0
  ${arcade_art_dir}/long_cat_tail_body_above.png LongCatTailBodyAbove 10 13 0
  ${arcade_art_dir}/long_cat_tail_body_below.png LongCatTailBodyBelow 10 13 0
  ${arcade_art_dir}/long_cat_head_right.png LongCatHeadRight 13 13 0
  ${arcade_art_dir}/long_cat_head_left.png LongCatHeadLeft 13 13 0
  ${arcade_art_dir}/long_cat_head_down.png LongCatHeadDown 10 15 0
  ${arcade_art_dir}/long_cat_head_up.png LongCatHeadUp 10 15 0
  ${arcade_art_dir}/long_cat_body.png LongCatBody 8 8 6
  ${arcade_art_dir}/long_cat_food.png LongCatFood 8 8 0)
