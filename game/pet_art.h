#pragma once
// The pet's art tables, converted from the sheets under game/art/pet/ at build time.
// All are one-bit bitmaps in the game's bitmap layout (row-major, bit 7 leftmost).
#include <cstdint>

namespace zib {

inline constexpr int PetFrameWidth = 128;
inline constexpr int PetFrameHeight = 80;
inline constexpr int PetFrameBytes = 1280;
inline constexpr int PetFramesPerLevel = 12;
inline constexpr int FullFrameBytes = 2048;

// Frames of every level, PetFramesPerLevel slots a level: index (level - 1) * 12 + frame.
extern const uint8_t PetFrames[30 * PetFramesPerLevel][PetFrameBytes];

// One level's animation: three rows (silent, playing, loud) of `row_length` entries,
// each ending with 255 and padded with 0.
struct PetAnimation {
  int32_t row_length;
  uint8_t rows[3][13];
};
extern const PetAnimation PetAnimationTable[30];

extern const uint8_t EvolutionMask[26][FullFrameBytes];
extern const uint8_t EvolutionImage[26][FullFrameBytes];
extern const uint8_t FinalEvolutionMask[28][FullFrameBytes];
extern const uint8_t FinalEvolutionImage[28][FullFrameBytes];
extern const uint8_t FinalEvolutionFrameList[43];

extern const uint8_t XpBarFrame[80];            // 80 x 8
extern const uint8_t XpMarker[2][60];           // 20 x 20
extern const uint8_t HudIcons[4][20];           // 10 x 10
extern const uint8_t MultiplierBanners[3][504]; // 91 x 42, for x2, x4, x8

// The seasonal intros, 60 full frames each, in the order spring, summer, autumn, winter:
// index season * 60 + step.
inline constexpr int SeasonalIntroLength = 60;
extern const uint8_t SeasonalIntroFrames[4 * SeasonalIntroLength][FullFrameBytes];
extern const uint8_t IntroFrames[12][FullFrameBytes];
extern const uint8_t IntroFrameList[24];

extern const uint8_t IdleSprites[16][128];            // 32 x 32
extern const uint8_t CreditsImages[2][PetFrameBytes]; // 128 x 80

} // namespace zib
