// On Windows libcurl is linked statically (with Schannel), so its functions are at hand from the
// start and nothing is loaded later: the module still imports only system DLLs.
#include "engine/curl_library.h"

namespace zib {

bool LoadCurl(const char*, CurlFunctions&) {
  // No other library stands in for the linked one here.
  return false;
}

const CurlFunctions* BuildCurl() {
  static const CurlFunctions functions{curl_easy_init, curl_easy_setopt, curl_easy_perform, curl_easy_getinfo,
                                       curl_easy_cleanup};
  return &functions;
}

} // namespace zib
