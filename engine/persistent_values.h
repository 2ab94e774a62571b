#pragma once
#include <array>
#include <cstdint>

#include "game/save_keys.h"

namespace zib {

// The saved values, by save key index (SaveKeyCount of them).
using PersistentValues = std::array<uint32_t, SaveKeyCount>;

} // namespace zib
