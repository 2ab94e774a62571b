#include "engine/update_checker.h"

#include <chrono>

#include "engine/release_page.h"
#include "engine/update_cache.h"
#include "engine/update_schedule.h"
#include "engine/version_compare.h"
#include "engine/version_feed.h"

namespace zib {

UpdateCheckerSettings::UpdateCheckerSettings()
    : feedUrl(VersionFeedUrl), firstWaitMs(FirstLookDelayMs), lookIntervalMs(LookIntervalMs) {}

UpdateChecker::UpdateChecker(std::filesystem::path path, std::string version)
    : UpdateChecker(std::move(path), std::move(version), UpdateCheckerSettings()) {}

UpdateChecker::UpdateChecker(std::filesystem::path path, std::string version, UpdateCheckerSettings chosen)
    : cachePath(std::move(path)), currentVersion(std::move(version)), settings(std::move(chosen)) {
  // A newer version already on record is offered before any fetch.
  const UpdateCache cache = ReadUpdateCache(cachePath);
  Publish(cache.version, cache.url);
  thread.Start(&UpdateChecker::ThreadBody, this);
}

void UpdateChecker::ThreadBody(void* checker) noexcept { static_cast<UpdateChecker*>(checker)->Run(); }

void UpdateChecker::Stop() {
  cancel = true; // ends a fetch under way at its next progress callback
  {
    std::lock_guard<std::mutex> lock(mutex);
    running = false;
  }
  cv.notify_all();
}

UpdateChecker::~UpdateChecker() {
  Stop();
  if (thread.Joinable())
    thread.Join();
}

std::string UpdateChecker::LatestVersion() const {
  std::lock_guard<std::mutex> lock(mutex);
  return updateAvailable ? latestVersion : std::string();
}

void UpdateChecker::OpenReleasePage() {
  std::string url;
  {
    std::lock_guard<std::mutex> lock(mutex);
    url = latestUrl;
  }
  OpenReleasePageFor(url);
}

void UpdateChecker::Publish(const std::string& version, const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex);
  latestVersion = version;
  latestUrl = url;
  updateAvailable = !version.empty() && IsNewerVersion(version, currentVersion);
}

int32_t UpdateChecker::Now() const {
  if (settings.wallClockSeconds)
    return CutToInt32(settings.wallClockSeconds());
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  return CutToInt32(std::chrono::duration_cast<std::chrono::seconds>(since1970).count());
}

bool UpdateChecker::WaitFor(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex);
  cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !running; });
  return running;
}

// Thread: update. One look: publish what the file holds, then fetch when a day has passed
// since the last success and an hour since the last attempt, across every engine sharing
// the file.
void UpdateChecker::Look(UpdateCache& cache) {
  Publish(cache.version, cache.url);
  const int32_t now = Now();
  if (!IsFetchDue(now, cache.lastCheck, cache.lastAttempt))
    return;
  // On record before the request begins, so that no other engine starts one meanwhile.
  cache.lastAttempt = now;
  WriteUpdateCache(cachePath, cache);
  std::string version;
  std::string url;
  if (!FetchVersionFeedTraced(settings.feedUrl, currentVersion, &cancel, version, url, settings.testCaFile,
                              settings.testCurlLibrary)
           .Succeeded())
    return;
  cache.lastCheck = Now();
  cache.version = version;
  cache.url = url;
  WriteUpdateCache(cachePath, cache);
  Publish(version, url);
}

// Thread: update. Nothing that fails here may end the process; a look that throws is given
// up and the schedule goes on, and a failing wait ends the thread so the join still returns.
void UpdateChecker::Run() {
  try {
    if (!WaitFor(settings.firstWaitMs))
      return;
    for (;;) {
      try {
        UpdateCache cache = ReadUpdateCache(cachePath);
        Look(cache);
      } catch (const std::exception&) {
      }
      if (settings.afterLook)
        settings.afterLook();
      if (!WaitFor(settings.lookIntervalMs))
        return;
    }
  } catch (...) {
  }
}

} // namespace zib
