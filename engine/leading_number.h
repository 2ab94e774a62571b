#pragma once
// The one number rule of version parts and update-cache times, as atol reads a 32-bit long.
#include <cstdint>
#include <string_view>

namespace zib {

// Leading white space skipped, an optional sign, the decimal digits up to the first other
// character; no digit gives 0, a value beyond the signed 32-bit range the nearest limit.
int32_t ReadLeadingInt32(std::string_view text);

} // namespace zib
