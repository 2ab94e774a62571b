/*
 * Splits the text at spaces and each piece at its first dash, and keeps a layout only if both
 * sides parse as counts.
 */
#include "framework/channel_io.h"

#include <charconv>

namespace iplug {
namespace {

bool ParseCount(std::string_view text, int& count) {
  // Three digits at most keep a count to 999, so it can't overflow.
  if (text.empty() || text.size() > 3)
    return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // "2x" stops short of the end and fails; "1--5" reads -5 on the right and fails as negative.
  return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

} // namespace

std::vector<ChannelLayout> ParseChannelIO(std::string_view text) {
  std::vector<ChannelLayout> layouts;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view pair = text.substr(pos, end - pos);
    size_t dash = pair.find('-');
    ChannelLayout layout;
    if (dash == std::string_view::npos || !ParseCount(pair.substr(0, dash), layout.inputs) ||
        !ParseCount(pair.substr(dash + 1), layout.outputs))
      return {};
    layouts.push_back(layout);
    pos = end;
  }
  return layouts;
}

} // namespace iplug
