#pragma once
// libcurl's easy interface, loaded when the first fetch is due rather than with the module: a
// host that only scans the plug-in never maps libcurl and the many libraries behind it. The
// Windows build links libcurl statically instead (curl_library_windows.cpp).
// Thread: update (any thread may call; the one load is serialised).
#include <curl/curl.h>

namespace zib {

// The libcurl functions the feed request calls.
struct CurlFunctions {
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
};

// The libcurl the build was made against, loaded on the first call and its functions looked up
// once; nullptr while it cannot be loaded (a later call tries again). It stays loaded for the
// life of the process: after a cleanup libcurl may still run a resolver thread of its own.
const CurlFunctions* BuildCurl();

// Loads the library at `path` and looks up every function; false, with nothing left loaded,
// when the library or one of its functions is missing. Each success keeps one more reference
// to the library. Test hook for libraries that are missing or not libcurl.
bool LoadCurl(const char* path, CurlFunctions& functions);

} // namespace zib
