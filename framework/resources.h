#pragma once
// Resources embedded into each binary at build time (skins, the font), found by name.
// Thread: any; the table is constant.
#include <cstddef>
#include <string_view>

namespace iplug {

struct EmbeddedResource {
  const char* name; // upper case, as the build embedded it: "FACE.PNG", "FACE@2X.PNG"
  const unsigned char* data;
  size_t size;
};

// Generated at build time (resources/CMakeLists.txt).
extern const EmbeddedResource EmbeddedResources[];
extern const int EmbeddedResourceCount;

// The resource of that name, compared without regard to ASCII case ("face.png" finds "FACE.PNG");
// null when the binary carries none.
const EmbeddedResource* FindResource(std::string_view name);

} // namespace iplug
