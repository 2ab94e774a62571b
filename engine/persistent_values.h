#pragma once
#include <array>
#include <cstdint>

#include "game/save_keys.h"

namespace zib {

// The 23 saved values, by save key index.
using PersistentValues = std::array<uint32_t, SaveKeyCount>;

} // namespace zib
