/*
 * Narrows a release address to an allowed page in ReleasePageFor before OpenReleasePageFor passes
 * it on; OpenUrl itself applies no prefix test.
 */
#include "engine/release_page.h"

#include "platform/open_with_desktop.h"

#if !defined(ZIB_RELEASE_PREFIX_SITE) || !defined(ZIB_RELEASE_PREFIX_WWW) ||                                 \
    !defined(ZIB_RELEASE_PREFIX_STORE)
#error "the release prefixes come from the build settings"
#endif

namespace zib {

const std::array<std::string_view, 3> ReleaseUrlPrefixes = {ZIB_RELEASE_PREFIX_SITE, ZIB_RELEASE_PREFIX_WWW,
                                                            ZIB_RELEASE_PREFIX_STORE};

std::string ReleasePageFor(const std::string& address) {
  for (std::string_view prefix : ReleaseUrlPrefixes)
    if (std::string_view(address).starts_with(prefix))
      return address;
  // An empty address, as when the feed gave no url, begins with none of the prefixes and so ends
  // up here.
  return std::string(ReleaseUrlPrefixes[0]);
}

void OpenReleasePageFor(const std::string& address) { OpenUrl(ReleasePageFor(address)); }

void OpenUrl(const std::string& address) { OpenHttpsUrl(address); }

} // namespace zib
