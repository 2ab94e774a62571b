/*
 * Loads fonts from the embedded resources, measures their text and draws it with cairo.
 * MeasureText and DrawText walk the UTF-8 text alike, one code point at a time, adding the kerning
 * with the previous glyph and then the advance; the first sums in units of the given size, the
 * second in device pixels. IGraphics keeps the loaded fonts in a list under their IDs.
 */
#include "framework/igraphics/font.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "framework/igraphics/igraphics.h"
#include "framework/resources.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace iplug::igraphics {

// stb_truetype keeps a pointer to the font data instead of copying it, so the resource bytes must
// outlive the font.
struct IFont::Face {
  stbtt_fontinfo info{};
};

namespace {

// Next code point of UTF-8 text; a malformed byte reads as '?' so drawing never stalls.
int NextCodePoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80)
    return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0)
    return '?';
  // The mask keeps the lead byte's payload bits: for E2 82 AC extra is 2, so cp starts as 0xE2 &
  // 0x0F = 2, then becomes 0x82 and finally 0x20AC.
  int cp = c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks a sequence is not consumed and starts the next code point: C3 41 gives
    // '?' and then 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
      return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

} // namespace

IFont::IFont(std::unique_ptr<Face> f) : face(std::move(f)) {}
IFont::~IFont() = default;

std::shared_ptr<IFont> IFont::FromResource(const char* fileName) {
  const EmbeddedResource* r = fileName ? FindResource(fileName) : nullptr;
  if (!r || r->size < 12)
    return nullptr;
  auto f = std::make_unique<Face>();
  const int offset = stbtt_GetFontOffsetForIndex(r->data, 0);
  if (offset < 0 || !stbtt_InitFont(&f->info, r->data, offset))
    return nullptr;
  return std::shared_ptr<IFont>(new IFont(std::move(f)));
}

float IFont::Ascent(float size) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  return ascent * stbtt_ScaleForPixelHeight(&face->info, size);
}

float IFont::MeasureText(std::string_view text, float size) const {
  const float scale = stbtt_ScaleForPixelHeight(&face->info, size);
  float width = 0.0f;
  int previous = 0;
  for (size_t i = 0; i < text.size();) {
    const int cp = NextCodePoint(text, i);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face->info, cp, &advance, &bearing);
    if (previous)
      width += stbtt_GetCodepointKernAdvance(&face->info, previous, cp) * scale;
    width += advance * scale;
    previous = cp;
  }
  return width;
}

void IFont::DrawText(cairo_t* cr, std::string_view text, float x, float y, float size,
                     const IColor& color) const {
  // The length of a transformed unit vector is the device scale, so glyphs are rasterised at their
  // final size: size 12 under a scale of 2 is rendered at 24 pixels.
  double ux = 1.0, uy = 0.0;
  cairo_user_to_device_distance(cr, &ux, &uy);
  const double deviceScale = std::hypot(ux, uy);
  if (!(deviceScale > 0.0) || text.empty())
    return;
  const float scale = stbtt_ScaleForPixelHeight(&face->info, static_cast<float>(size * deviceScale));
  double penX = x, penY = y;
  cairo_user_to_device(cr, &penX, &penY);
  const double baseline = std::round(penY);

  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  std::vector<unsigned char> pixels;
  int previous = 0;
  for (size_t i = 0; i < text.size();) {
    const int cp = NextCodePoint(text, i);
    if (previous)
      penX += stbtt_GetCodepointKernAdvance(&face->info, previous, cp) * scale;
    previous = cp;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face->info, cp, &advance, &bearing);
    // The baseline sits on a whole pixel, but across the fraction is kept: a pen at 10.75 draws
    // from pixel 10 with the glyph shifted by 0.75.
    const double whole = std::floor(penX);
    const float shift = static_cast<float>(penX - whole);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&face->info, cp, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
      pixels.assign(static_cast<size_t>(stride) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(&face->info, pixels.data(), w, h, stride, scale, scale, shift, 0.0f,
                                        cp);
      // The surface wraps the buffer without copying it, so it is destroyed before the next glyph
      // refills or reallocates the pixels.
      cairo_surface_t* glyph =
          cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, w, h, stride);
      cairo_mask_surface(cr, glyph, whole + x0, baseline + y0);
      cairo_surface_destroy(glyph);
    }
    penX += advance * scale;
  }
  cairo_restore(cr);
}

} // namespace iplug::igraphics

namespace iplug::igraphics {

bool IGraphics::LoadFont(const char* fontID, const char* fileName) {
  if (!fontID || !*fontID)
    return false;
  // An ID already in the list succeeds without looking at fileName, so the first font loaded under
  // it stays.
  if (GetFont(fontID))
    return true;
  std::shared_ptr<IFont> font = IFont::FromResource(fileName);
  if (!font)
    return false;
  fonts.emplace_back(fontID, std::move(font));
  return true;
}

const IFont* IGraphics::GetFont(const char* fontID) const {
  for (const auto& [id, font] : fonts)
    if (fontID && id == fontID)
      return font.get();
  return nullptr;
}

} // namespace iplug::igraphics
