/*
 * Opens a shared library with dlopen, resolves five curl_easy functions by name into a table, and
 * keeps one such table for the whole process behind a mutex.
 */
#include "engine/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#ifndef ZIB_CURL_LIBRARY
#error "the libcurl to load comes from the build settings"
#endif

namespace zib {

namespace {

template <typename Function> bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

} // namespace

bool LoadCurl(const char* path, CurlFunctions& functions) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return false;
  // Filled aside, so that a failed lookup leaves the caller's table as it was.
  CurlFunctions found;
  if (Find(library, "curl_easy_init", found.easyInit) &&
      Find(library, "curl_easy_setopt", found.easySetopt) &&
      Find(library, "curl_easy_perform", found.easyPerform) &&
      Find(library, "curl_easy_getinfo", found.easyGetinfo) &&
      Find(library, "curl_easy_cleanup", found.easyCleanup)) {
    functions = found;
    return true;
  }
  dlclose(library);
  return false;
}

const CurlFunctions* BuildCurl() {
  static std::mutex mutex;
  static CurlFunctions functions;
  static bool loaded = false; // under mutex
  std::lock_guard<std::mutex> lock(mutex);
  // The table is written only while loaded is false, so callers can use the returned pointer
  // without holding the mutex.
  if (!loaded)
    loaded = LoadCurl(ZIB_CURL_LIBRARY, functions);
  return loaded ? &functions : nullptr;
}

} // namespace zib
