# The pet's art: sheets drawn by tools/pet_art, converted into the tables of game/pet_art.h.
zib_art_table(zib_game pet_art_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pet_levels.png PetFrames 128 80 360
  ${CMAKE_CURRENT_LIST_DIR}/evolution_mask.png EvolutionMask 128 128 26
  ${CMAKE_CURRENT_LIST_DIR}/evolution_image.png EvolutionImage 128 128 26
  ${CMAKE_CURRENT_LIST_DIR}/final_evolution_mask.png FinalEvolutionMask 128 128 28
  ${CMAKE_CURRENT_LIST_DIR}/final_evolution_image.png FinalEvolutionImage 128 128 28
  ${CMAKE_CURRENT_LIST_DIR}/xp_bar.png XpBarFrame 80 8 0
  ${CMAKE_CURRENT_LIST_DIR}/xp_marker.png XpMarker 20 20 2
  ${CMAKE_CURRENT_LIST_DIR}/hud_icons.png HudIcons 10 10 4
  ${CMAKE_CURRENT_LIST_DIR}/banners.png MultiplierBanners 91 42 3
  ${CMAKE_CURRENT_LIST_DIR}/seasonal_intro.png SeasonalIntroFrames 128 128 240
  ${CMAKE_CURRENT_LIST_DIR}/intro.png IntroFrames 128 128 12
  ${CMAKE_CURRENT_LIST_DIR}/death.png DeathFrames 128 128 12
  ${CMAKE_CURRENT_LIST_DIR}/idle_sprites.png IdleSprites 32 32 16
  ${CMAKE_CURRENT_LIST_DIR}/credits.png CreditsImages 128 80 2)
