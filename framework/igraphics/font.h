#pragma once
// iplug::igraphics::IFont: a TrueType font from the binary's embedded resources, rasterised
// with stb_truetype straight into the Cairo surface. Thread: UI.
#include <memory>
#include <string_view>

#include "framework/igraphics/igraphics_types.h"

typedef struct _cairo cairo_t;

namespace iplug::igraphics {

class IFont {
public:
  // The font in the embedded resource of that file name (case aside); null when there is none
  // or it is no TrueType font. The font reads the resource in place; nothing is copied.
  static std::shared_ptr<IFont> FromResource(const char* fileName);
  ~IFont();
  IFont(const IFont&) = delete;
  IFont& operator=(const IFont&) = delete;

  // Width of the text's advance at a size of `size` design pixels (the height from the
  // highest ascender to the lowest descender).
  float MeasureText(std::string_view utf8, float size) const;
  // Height above the baseline of the font's ascender, at that size.
  float Ascent(float size) const;
  // Draws the text with its baseline starting at (x, y) in cr's user space, glyphs rasterised
  // at the device's resolution so they stay sharp at every editor scale.
  void DrawText(cairo_t* cr, std::string_view utf8, float x, float y, float size, const IColor& color) const;

private:
  struct Face;
  explicit IFont(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face;
};

} // namespace iplug::igraphics
