/*
 * Resolves a resource name by a linear scan of the embedded table; the first entry that has data
 * and a matching name wins.
 */
#include "framework/resources.h"

namespace iplug {

namespace {
// Bytes outside a-z pass unchanged, so the locale plays no part.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i]))
      return false;
  return true;
}
} // namespace

const EmbeddedResource* FindResource(std::string_view name) {
  for (int i = 0; i < EmbeddedResourceCount; ++i)
    if (EmbeddedResources[i].data && SameName(EmbeddedResources[i].name, name))
      return &EmbeddedResources[i];
  return nullptr;
}

} // namespace iplug
