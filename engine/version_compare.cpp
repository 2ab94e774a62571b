/*
 * Compares versions as lists of numbers, where the first differing part decides.
 */
#include "engine/version_compare.h"

#include <algorithm>
#include <sstream>

#include "engine/leading_number.h"

namespace zib {

std::vector<int32_t> SplitVersion(const std::string& version) {
  std::vector<int32_t> parts;
  std::istringstream stream(version);
  std::string part;
  while (std::getline(stream, part, '.'))
    parts.push_back(ReadLeadingInt32(part));
  return parts;
}

bool IsNewerVersion(const std::string& candidate, const std::string& current) {
  const std::vector<int32_t> a = SplitVersion(candidate);
  const std::vector<int32_t> b = SplitVersion(current);
  const size_t length = std::max(a.size(), b.size());
  // For 1.10 against 1.9 the second parts give 10 > 9, so true; for 1.0 against 1 the missing part
  // reads 0, both pairs tie and the result is false.
  for (size_t i = 0; i < length; ++i) {
    const int32_t x = i < a.size() ? a[i] : 0;
    const int32_t y = i < b.size() ? b[i] : 0;
    if (x != y)
      return x > y;
  }
  return false;
}

} // namespace zib
