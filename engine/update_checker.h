#pragma once
// The module's release check. Thread: its own update thread; LatestVersion and
// OpenReleasePage are called on the game thread and reach the data through the mutex.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace zib {

class UpdateChecker {
public:
  UpdateChecker(std::filesystem::path cachePath, std::string currentVersion);
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Read without the mutex by the engine before it asks for the text.
  bool UpdateAvailable() const { return updateAvailable.load(); }
  std::string LatestVersion() const;
  void OpenReleasePage();

private:
  void Run();
  bool WaitFor(int milliseconds);
  void Publish(const std::string& version, const std::string& url);

  const std::filesystem::path cachePath;
  const std::string currentVersion;
  std::atomic<bool> updateAvailable{false};
  std::atomic<bool> cancel{false};
  mutable std::mutex mutex;
  std::condition_variable cv;
  bool running = true;
  std::string latestVersion;
  std::string latestUrl;
  std::thread thread;
};

} // namespace zib
