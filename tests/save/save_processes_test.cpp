// Several real processes, each running an engine, synchronising one save file at the same
// time, while a lock holder among them dies.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/save_file.h"
#include "save_helper_process.h"
#include "tests/support/temp_home.h"

namespace {

// Whether text is exactly the header and one line per save key in order, each ending CR LF.
bool IsWholeFile(const std::string& text) {
  std::string expected_start = std::string(zib::SaveFileHeader) + "\r\n";
  if (text.compare(0, expected_start.size(), expected_start) != 0)
    return false;
  size_t at = expected_start.size();
  for (int k = 0; k < zib::SaveKeyCount; ++k) {
    std::string key = std::string(zib::SaveKeyNames[k]) + "=";
    size_t end = text.find("\r\n", at);
    if (text.compare(at, key.size(), key) != 0 || end == std::string::npos)
      return false;
    at = end + 2;
  }
  return at == text.size();
}

// Reads the file over and over while the processes run. Every write is a merge of the file
// before it, so a best score never falls and an unlock bit never goes: a write that lost
// another engine's update shows as a step back.
class FileWatcher {
public:
  explicit FileWatcher(const zib::test::TempHome& home)
      : thread([this, &home](std::stop_token stop) {
          zib::PersistentValues last{};
          while (!stop.stop_requested()) {
            std::string text = home.ReadSaveText();
            if (text.empty())
              continue; // not written yet
            ++reads;
            if (!IsWholeFile(text)) {
              ++broken;
              continue;
            }
            zib::PersistentValues now{};
            zib::ParseSaveText(text, now);
            if ((now[zib::KeyUnlocks] & last[zib::KeyUnlocks]) != last[zib::KeyUnlocks] ||
                now[zib::KeyHighNekoInvader] < last[zib::KeyHighNekoInvader] ||
                now[zib::KeyStatTotalSeconds] < last[zib::KeyStatTotalSeconds])
              ++stepsBack;
            last = now;
          }
        }) {}
  void Stop() {
    thread.request_stop();
    thread.join();
  }
  std::atomic<int> reads{0}, broken{0}, stepsBack{0};

private:
  std::jthread thread;
};

// The file is exactly the header and one line per save key in order, each ending CR LF.
void ExpectWholeFile(const std::string& text, zib::PersistentValues& values) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], zib::SaveFileHeader);
  for (int k = 0; k < zib::SaveKeyCount; ++k)
    EXPECT_EQ(lines[k + 1].substr(0, lines[k + 1].find('=')), zib::SaveKeyNames[k]);
  zib::ParseSaveText(text, values);
}

TEST(SaveProcesses, ConcurrentEnginesLoseNoMaximumOrUnion) {
  zib::test::TempHome home;
  std::filesystem::create_directories(home.SaveFolder());
  constexpr int Processes = 6;
  constexpr int Rounds = 4;

  // A holder that takes the lock first and then dies while the others are at work.
  auto holder = StartSaveHelper({"hold", home.LockFile().string()});
  ASSERT_EQ(holder->ReadLine(), "locked");

  std::vector<std::unique_ptr<zib::test::ChildProcess>> children;
  for (int i = 0; i < Processes; ++i)
    children.push_back(StartSaveHelper({"sync", std::to_string(i), std::to_string(Rounds)}));
  for (auto& child : children)
    ASSERT_EQ(child->ReadLine(), "ready");
  holder->Kill();
  EXPECT_EQ(holder->ExitCode(), zib::test::ChildProcess::KilledExitCode);
  // All engines are up; they start their rounds together.
  for (auto& child : children)
    ASSERT_EQ(child->ReadLine(), "started");
  FileWatcher watcher(home);
  for (auto& child : children)
    child->WriteLine("go");

  uint32_t highestTotal = 0;
  for (int i = 0; i < Processes; ++i) {
    SCOPED_TRACE("process " + std::to_string(i));
    std::istringstream held(children[i]->ReadLine(180000));
    std::string word;
    uint32_t neko = 0, total = 0;
    held >> word >> neko >> total;
    EXPECT_EQ(word, "held");
    EXPECT_EQ(children[i]->ReadLine(), "done");
    EXPECT_EQ(children[i]->ExitCode(), 0);
    EXPECT_GE(neko, 1000u * static_cast<uint32_t>(i) + Rounds);
    highestTotal = std::max(highestTotal, total);
  }

  watcher.Stop();
  EXPECT_EQ(watcher.broken.load(), 0) << "a reader saw a partly written file";
  EXPECT_EQ(watcher.stepsBack.load(), 0) << "a write lost another engine's update";

  zib::PersistentValues saved{};
  ExpectWholeFile(home.ReadSaveText(), saved);
  EXPECT_EQ(saved[zib::KeyUnlocks], (1u << Processes) - 1);
  EXPECT_EQ(saved[zib::KeyHighNekoInvader], 1000u * (Processes - 1) + Rounds);
  EXPECT_EQ(saved[zib::KeyStatTotalSeconds], highestTotal);
  EXPECT_GE(highestTotal, 7u * Rounds);
  EXPECT_FALSE(std::filesystem::exists(home.LockFile()));
}

} // namespace
