#pragma once
// The channel layouts a plug-in accepts, read from its channel I/O text.
#include <string_view>
#include <vector>

namespace iplug {

struct ChannelLayout {
  int inputs = 0;
  int outputs = 0;
  bool operator==(const ChannelLayout&) const = default;
};

// "1-1 2-2" gives {1, 1} and {2, 2}. A pair that is not two non-negative counts joined by
// '-' makes the whole text invalid: the result is then empty.
std::vector<ChannelLayout> ParseChannelIO(std::string_view text);

} // namespace iplug
