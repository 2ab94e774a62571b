#pragma once
// Where a path that is a symbolic link finally leads, so that a file kept elsewhere through a
// link (a synced folder, say) is replaced there and the link stays a link. Thread: any.
#include <filesystem>

namespace zib::platform {

// Links at the end of the path are followed one after another, a relative target taken from
// its link's own folder, until a path that is no link or that does not exist (the target of a
// dangling link). A path that is no link comes back as it is. Empty when links lead round in
// a loop (more than MaxLinkHops in a row) or a link cannot be read.
inline constexpr int MaxLinkHops = 40;
std::filesystem::path FinalLinkTarget(const std::filesystem::path& path);

} // namespace zib::platform
