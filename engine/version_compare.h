#pragma once
// Version texts such as "1.0.0": parts separated by ".", each a signed 32-bit number.
// Pure functions; called on the update thread and, at construction, on the creating thread.
#include <cstdint>
#include <string>
#include <vector>

namespace zib {

// The parts in order; an empty text gives none, a trailing "." no empty last part, an empty
// or non-numeric part counts 0.
std::vector<int32_t> SplitVersion(const std::string& version);

// True when candidate is newer than current; the shorter list counts as padded with zeros.
bool IsNewerVersion(const std::string& candidate, const std::string& current);

} // namespace zib
