// The embedded resources: every name the editor asks for is in the binary, case aside, and the
// skins decode at their sizes with alpha.
#include "framework/resources.h"

#include <gtest/gtest.h>

// The only user of stb_image in this test binary.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <string>
#include <tuple>

namespace {

TEST(EmbeddedResources, SkinsAtBothScalesWithAlpha) {
  for (std::string base : {"FACE", "FACE-CALICO", "FACE-GUITAR"})
    for (auto [suffix, w, h] : {std::tuple{"", 296, 711}, {"@2X", 592, 1421}}) {
      const std::string name = base + suffix + ".PNG";
      const iplug::EmbeddedResource* r = iplug::FindResource(name);
      ASSERT_NE(r, nullptr) << name;
      int width = 0, height = 0, channels = 0;
      unsigned char* px = stbi_load_from_memory(r->data, int(r->size), &width, &height, &channels, 4);
      ASSERT_NE(px, nullptr) << name;
      EXPECT_EQ(width, w) << name;
      EXPECT_EQ(height, h) << name;
      EXPECT_EQ(channels, 4) << name;
      // Rounded corners are transparent; the middle of the body is opaque.
      EXPECT_EQ(px[3], 0) << name << " top-left corner";
      EXPECT_EQ(px[(h / 2 * w + 10) * 4 + 3], 255) << name;
      stbi_image_free(px);
    }
}

TEST(EmbeddedResources, FontAndCaseInsensitiveNames) {
  const iplug::EmbeddedResource* font = iplug::FindResource("Roboto-Regular.ttf");
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->size, 4u);
  EXPECT_EQ(font->data[0], 0); // TrueType outlines start with version 0x00010000
  EXPECT_EQ(font->data[1], 1);
  EXPECT_EQ(iplug::FindResource("face.png"), iplug::FindResource("FACE.PNG"));
  EXPECT_EQ(iplug::FindResource("face@2x.png"), iplug::FindResource("FACE@2X.PNG"));
  EXPECT_EQ(iplug::FindResource("face.pn"), nullptr);
  EXPECT_EQ(iplug::FindResource(""), nullptr);
  EXPECT_EQ(iplug::FindResource("missing.png"), nullptr);
}

} // namespace
