#pragma once
// The module's release check. Thread: its own update thread looks at the shared cache file and
// fetches the feed; LatestVersion and OpenReleasePage are called on the game thread and reach
// the published data through the mutex, which is never held during file work or a fetch.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/thread.h"

namespace zib {

struct UpdateCache;

// How a checker looks. The engine's checker keeps the defaults; tests shorten the waits, point
// the feed at a local server, trust its certificate and steer the clock.
struct UpdateCheckerSettings {
  UpdateCheckerSettings();
  std::string feedUrl; // VersionFeedUrl
  int firstWaitMs;     // FirstLookDelayMs
  int lookIntervalMs;  // LookIntervalMs
  // Test hooks, empty in production: a CA file for the feed's certificate, a library loaded in
  // place of the build's libcurl, a wall clock in seconds, and a call on the update thread
  // after each look.
  std::string testCaFile;
  std::string testCurlLibrary;
  std::function<int64_t()> wallClockSeconds;
  std::function<void()> afterLook;
};

class UpdateChecker {
public:
  // Reads the cache, publishes what it holds and starts the update thread. Thread: the one
  // that creates the engine. Throws std::system_error when the thread cannot be started.
  UpdateChecker(std::filesystem::path cachePath, std::string currentVersion);
  UpdateChecker(std::filesystem::path cachePath, std::string currentVersion, UpdateCheckerSettings settings);
  // Stops the thread (Stop) and joins it: a wait ends at once, a fetch within about a second.
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Asks the update thread to end without waiting for it: a wait ends at once, a fetch is
  // aborted at its next progress callback. Published data stay. The destructor joins. Thread:
  // the one that destroys the engine.
  void Stop();

  // Read without the mutex by the engine before it asks for the text; a publication between
  // the two calls can leave the text empty although the flag was seen set.
  bool UpdateAvailable() const { return updateAvailable.load(); }
  // The newer version, or the empty text when there is none. Thread: game.
  std::string LatestVersion() const;
  // Opens the published release address when it lies under an allowed prefix, else the
  // maker's site root. Thread: game; the opening runs outside the mutex.
  void OpenReleasePage();

private:
  static void ThreadBody(void* checker) noexcept;
  void Run();
  void Look(UpdateCache& cache);
  bool WaitFor(int milliseconds);
  void Publish(const std::string& version, const std::string& url);
  int32_t Now() const;

  const std::filesystem::path cachePath;
  const std::string currentVersion;
  const UpdateCheckerSettings settings;
  std::atomic<bool> updateAvailable{false}; // written only while mutex is held
  std::atomic<bool> cancel{false};          // set once, by the destructor
  mutable std::mutex mutex;
  std::condition_variable cv;
  bool running = true;       // under mutex
  std::string latestVersion; // under mutex
  std::string latestUrl;     // under mutex
  platform::Thread thread;   // last: started once everything above is set
};

} // namespace zib
