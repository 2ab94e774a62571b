// The captured pixels' way to a PNG file, the same on every system. Thread: any.
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "framework/app/window_capture.h"
#include "platform/file_replace.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace iplug::igraphics {
namespace {
struct StbDeleter {
  void operator()(unsigned char* data) const { STBIW_FREE(data); }
};
} // namespace

void BgrxToRgba(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    std::swap(pixels[0], pixels[2]);
    pixels[3] = 255;
  }
}

bool WriteRgbaPng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return false;
  int length = 0;
  const std::unique_ptr<unsigned char, StbDeleter> png(
      stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length));
  if (!png || length <= 0)
    return false;
  // Only a regular file is written: a FIFO at the path must not hold the UI thread. The path is
  // UTF-8 (on Windows a std::string would be read as the ANSI code page).
  return zib::platform::WriteWholeFile(
      std::filesystem::path(std::u8string(path.begin(), path.end())),
      std::string_view(reinterpret_cast<const char*>(png.get()), static_cast<size_t>(length)));
}

} // namespace iplug::igraphics
