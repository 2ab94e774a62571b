#pragma once
// One blocking HTTPS GET of the version feed, read into a version and a release address.
// Thread: update (the checker's own); the handle and its transfer record belong to the call.
#include <atomic>
#include <cstddef>
#include <string>

namespace zib {

// The feed's address, https on the maker's site; a setting of the build.
extern const char VersionFeedUrl[];

// The response body is refused beyond this many bytes.
inline constexpr size_t FeedBodyLimit = 16384;

// Returns true when the feed was fetched and read; version and releaseUrl are then set
// (releaseUrl empty when the feed has none). On false either may hold a partial result.
// The cancel flag, set on another thread, ends a transfer under way within about a second.
// Throws nothing.
bool FetchVersionFeed(const std::string& url, const std::string& currentVersion,
                      const std::atomic<bool>* cancel, std::string& version, std::string& releaseUrl);

// Why a request ended, for the tests and nothing else.
struct FeedOutcome {
  enum class Stage { NoLibrary, NoHandle, Transfer, ResponseCode, Json, EmptyVersion, Read };
  Stage stage = Stage::NoLibrary;
  int transferResult = -1; // the CURLcode of the transfer, once it ran
  long responseCode = 0;   // of the last response, after redirects
  bool Succeeded() const { return stage == Stage::Read; }
};

// FetchVersionFeed with test hooks: when testCaFile is not empty, the peer is verified against
// the certificates in that file instead of the system's store (peer and host are verified
// either way); when testCurlLibrary is not empty, that library is loaded in place of the
// build's libcurl. Production code passes empty texts.
FeedOutcome FetchVersionFeedTraced(const std::string& url, const std::string& currentVersion,
                                   const std::atomic<bool>* cancel, std::string& version,
                                   std::string& releaseUrl, const std::string& testCaFile,
                                   const std::string& testCurlLibrary = {});

} // namespace zib
