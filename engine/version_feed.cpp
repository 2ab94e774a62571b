#include "engine/version_feed.h"

#include "engine/curl_library.h"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#ifndef ZIB_VERSION_FEED_URL
#error "the feed address comes from the build settings"
#endif

namespace zib {

const char VersionFeedUrl[] = ZIB_VERSION_FEED_URL;

namespace {

// What both libcurl callbacks receive; one per call, on the update thread.
struct FeedTransfer {
  std::string body;
  const std::atomic<bool>* cancel = nullptr;
};

// libcurl's write callback. Returning less than offered ends the transfer with
// CURLE_WRITE_ERROR, which is how an oversized body fails. It must not throw into libcurl.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<FeedTransfer*>(user);
  if (count != 0 && size > FeedBodyLimit / count)
    return 0;
  const size_t n = size * count;
  if (transfer.body.size() + n > FeedBodyLimit)
    return 0;
  try {
    transfer.body.append(data, n);
  } catch (...) {
    return 0;
  }
  return n;
}

// libcurl's transfer-progress callback: called many times a second while data flows and about
// once a second while idle, so a set flag ends the transfer within about a second.
int AbortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<const FeedTransfer*>(user);
  return transfer.cancel != nullptr && transfer.cancel->load() ? 1 : 0;
}

// Sets the options in their fixed order; false when libcurl refuses one (a libcurl too old
// for the https-only protocol lists must not fetch without them).
bool ConfigureFeedRequest(const CurlFunctions& api, CURL* curl, const std::string& url,
                          const std::string& userAgent, FeedTransfer& transfer,
                          const std::string& testCaFile) {
  bool ok = api.easySetopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_MAXREDIRS, 3L) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 10L) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_TIMEOUT, 20L) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_WRITEFUNCTION, AppendBody) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenCancelled) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
  ok = ok && api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  // Test hook only: another trust anchor; verification of peer and host stays on.
  if (ok && !testCaFile.empty())
    ok = api.easySetopt(curl, CURLOPT_CAINFO, testCaFile.c_str()) == CURLE_OK;
  return ok;
}

// The texts go into the line-based update cache: a control character (a line break above all)
// would let the feed add lines of its own there.
bool HoldsControlCharacter(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      return true;
  }
  return false;
}

// The body must be one JSON object (white space around it, no comments) with a string
// "version" and, when present, a string "url", neither holding a control character.
bool ReadFeedBody(const std::string& body, std::string& version, std::string& releaseUrl) {
  // nlohmann-json stops at a NUL byte as at the end of input, which would let text after it
  // pass; no JSON text holds a raw NUL, so such a body is refused outright.
  if (body.find('\0') != std::string::npos)
    return false;
  try {
    const nlohmann::json feed =
        nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    if (!feed.is_object())
      return false;
    version = feed.at("version").get<std::string>();
    releaseUrl = feed.value("url", std::string());
    return !HoldsControlCharacter(version) && !HoldsControlCharacter(releaseUrl);
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

FeedOutcome FetchVersionFeedTraced(const std::string& url, const std::string& currentVersion,
                                   const std::atomic<bool>* cancel, std::string& version,
                                   std::string& releaseUrl, const std::string& testCaFile,
                                   const std::string& testCurlLibrary) {
  FeedOutcome outcome;
  try {
    // libcurl is loaded only now that a fetch is due; a library that cannot be loaded fails
    // the fetch like any other cause.
    CurlFunctions tested;
    const CurlFunctions* api = testCurlLibrary.empty()                     ? BuildCurl()
                               : LoadCurl(testCurlLibrary.c_str(), tested) ? &tested
                                                                           : nullptr;
    if (api == nullptr)
      return outcome;
    outcome.stage = FeedOutcome::Stage::NoHandle;
    // The first easy handle initialises libcurl; the system makes no global call of its own.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api->easyInit(), api->easyCleanup);
    if (curl == nullptr)
      return outcome;
    FeedTransfer transfer;
    transfer.cancel = cancel;
    transfer.body.reserve(FeedBodyLimit);
    const std::string userAgent = "Zib/" + currentVersion;
    outcome.stage = FeedOutcome::Stage::Transfer;
    if (ConfigureFeedRequest(*api, curl.get(), url, userAgent, transfer, testCaFile)) {
      outcome.transferResult = api->easyPerform(curl.get());
      api->easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.responseCode);
    }
    curl.reset(); // no connection is kept for a later call
    if (outcome.transferResult != CURLE_OK)
      return outcome;
    outcome.stage = FeedOutcome::Stage::ResponseCode;
    if (outcome.responseCode != 200)
      return outcome;
    outcome.stage = FeedOutcome::Stage::Json;
    if (!ReadFeedBody(transfer.body, version, releaseUrl))
      return outcome;
    outcome.stage = version.empty() ? FeedOutcome::Stage::EmptyVersion : FeedOutcome::Stage::Read;
  } catch (...) {
    // Memory exhaustion while preparing the request: a failed fetch like any other.
  }
  return outcome;
}

bool FetchVersionFeed(const std::string& url, const std::string& currentVersion,
                      const std::atomic<bool>* cancel, std::string& version, std::string& releaseUrl) {
  return FetchVersionFeedTraced(url, currentVersion, cancel, version, releaseUrl, {}).Succeeded();
}

} // namespace zib
