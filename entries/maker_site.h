#pragma once
// The maker's addresses as the module entries report them to hosts.
namespace zib {

inline constexpr const char* MakerSiteRoot = "https://brimvale.com";
inline constexpr const char* MakerManualUrl = "https://brimvale.com/downloads/Zib-Manual.pdf";
inline constexpr const char* MakerContactEmail = "support@brimvale.com";

} // namespace zib
