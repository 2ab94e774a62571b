#pragma once
#include <cstdint>

namespace zib {

// Steady clock in nanoseconds: the one clock of taps, deadlines and freshness. Thread: any.
int64_t SteadyNanoseconds();

} // namespace zib
