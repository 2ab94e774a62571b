#pragma once
// Which page UPDATE opens: the feed's release address only when it lies under one of the
// maker's allowed prefixes, else the maker's site root. Thread: game.
#include <array>
#include <string>
#include <string_view>

namespace zib {

// Tried in order: the maker's site, its www host, the maker's store. Each is "https://", a host
// and "/", so a host that merely begins with an allowed host never matches. The first is the
// site root, opened when nothing matches. Set at build time.
extern const std::array<std::string_view, 3> ReleaseUrlPrefixes;

// The address to open for a release address: itself when it begins with a prefix (byte for
// byte, case counts), else the site root.
std::string ReleasePageFor(const std::string& address);

// Opens ReleasePageFor(address) with OpenUrl.
void OpenReleasePageFor(const std::string& address);

// The opener the release page goes through: the address unchanged to OpenHttpsUrl.
void OpenUrl(const std::string& address);

} // namespace zib
