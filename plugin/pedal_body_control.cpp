/*
 * Paints the pedal's face in layers, back to front: corner squares, then the skin image or a plain
 * drawn body, then the outline. Draw asks the engine for the skin number and remembers it; IsDirty
 * compares that with the engine's current one, so a skin change shows up without a call to this
 * control.
 */
#include "plugin/pedal_body_control.h"

#include <utility>

#include "framework/igraphics/igraphics.h"
#include "plugin/editor_layout.h"

namespace zib {

using iplug::igraphics::IBitmap;
using iplug::igraphics::IColor;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;

namespace {

// Fixed design coordinates of the face: the framework's scaling maps them onto the window.
constexpr float FaceBottom = 710.6874f;
constexpr float BodyRadius = 16.667961f;
constexpr float Corner = 17.667961f;
constexpr IColor CornerColor = SurroundColor;
constexpr IColor FallbackBody{255, 255, 255, 255};
constexpr IColor FallbackSurround{255, 10, 11, 13};
constexpr IColor OutlineColor{255, 205, 200, 192};
constexpr IRECT FaceRect{0.0f, 0.0f, 296.0f, FaceBottom};
constexpr IRECT DisplaySurround{29.318447f, 70.70097f, 266.68155f, 307.92038f}; // display grown by 11
constexpr IRECT CornerSquares[] = {
    {0.0f, 0.0f, Corner, Corner},
    {278.33203f, 0.0f, 296.0f, Corner},
    {0.0f, 693.0194f, Corner, FaceBottom},
    {278.33203f, 693.0194f, 296.0f, FaceBottom},
};

} // namespace

PedalBodyControl::PedalBodyControl(const IRECT& bounds, std::vector<IBitmap> skins,
                                   std::shared_ptr<EditorEngine> e)
    : IControl(bounds), bitmaps(std::move(skins)), engine(std::move(e)) {
  SetIgnoreMouse(true);
}

PedalBodyControl::~PedalBodyControl() = default;

void PedalBodyControl::Draw(IGraphics& g) {
  const int32_t s = engine->ShownSkin();
  // Kept as the engine gave it, even when no bitmap matches: storing the replacement index 0 would
  // leave IsDirty true after every draw.
  lastSkin = s;
  const bool usable = s >= 0 && s < static_cast<int32_t>(bitmaps.size()) && bitmaps[s].IsValid();
  // An unusable number falls back to skin 0; if that image is invalid too, the drawn body takes
  // over.
  const size_t i = usable ? static_cast<size_t>(s) : 0;
  const IBitmap& face = bitmaps.empty() ? fallbackBitmap : bitmaps[i];

  for (const IRECT& r : CornerSquares)
    g.FillRect(CornerColor, r);
  if (face.IsValid()) {
    g.DrawFittedBitmap(face, FaceRect);
  } else {
    g.FillRoundRect(FallbackBody, FaceRect, BodyRadius);
    g.FillRoundRect(FallbackSurround, DisplaySurround, 4.0f);
  }
  // Inset by half the line width, so the stroke stays within the face.
  g.DrawRoundRect(OutlineColor, IRECT{0.5f, 0.5f, 295.5f, 710.1874f}, BodyRadius, 1.0f);
}

bool PedalBodyControl::IsDirty() { return engine->ShownSkin() != lastSkin || IControl::IsDirty(); }

} // namespace zib
