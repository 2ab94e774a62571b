// IGraphics::LoadBitmap: skins and other images from the embedded resources.
#include <string>

#include "framework/igraphics/igraphics.h"
#include "framework/resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace iplug::igraphics {

namespace {

// "face.png" at scale 2 is "face@2x.png"; a name without an extension takes the suffix at its end.
std::string ScaledName(const std::string& name, int scale) {
  if (scale <= 1)
    return name;
  const size_t dot = name.find_last_of('.');
  // Appended piece by piece: GCC 12 at -O3 takes "@" + std::string for an overlapping copy.
  std::string suffix(1, '@');
  suffix += std::to_string(scale);
  suffix += 'x';
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

IBitmap Decode(const EmbeddedResource& r, float scale, int nStates, bool framesAreHorizontal) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(r.data, static_cast<int>(r.size), &w, &h, &channels, 4);
  if (!rgba)
    return {};
  IBitmap bitmap = IBitmap::FromRGBA(rgba, w, h, w * 4, scale, nStates, framesAreHorizontal);
  stbi_image_free(rgba);
  return bitmap;
}

} // namespace

IBitmap IGraphics::LoadBitmap(const char* fileName, int nStates, bool framesAreHorizontal, int targetScale) {
  if (!fileName || !*fileName)
    return {};
  const int wanted = targetScale > 0 ? targetScale : (GetScreenScale() >= 1.5f ? 2 : 1);
  // The variant for the wanted scale, else each lower one down to the plain image.
  for (int scale = wanted; scale >= 1; --scale) {
    const EmbeddedResource* r = FindResource(ScaledName(fileName, scale));
    if (!r)
      continue;
    IBitmap bitmap = Decode(*r, static_cast<float>(scale), nStates, framesAreHorizontal);
    if (bitmap.IsValid())
      return bitmap;
  }
  return {};
}

} // namespace iplug::igraphics
