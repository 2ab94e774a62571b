// The checker with its real thread, real cache files and the local HTTPS feed server; the
// schedule is shortened and the wall clock steered through the checker's test settings.
#include <gtest/gtest.h>

#include "engine/release_page.h"
#include "engine/update_cache.h"
#include "engine/update_checker.h"
#include "engine/update_schedule.h"
#include "update_test_support.h"

namespace zib {
namespace {

using test::ReadWholeFile;
using test::ReplyTarget;
using test::WaitFor;

constexpr int64_t Day = 86400;
constexpr int64_t Hour = 3600;
constexpr int64_t HalfHour = 1800;
const char* const GoodFeed = R"({"version":"1.2.0","url":"https://brimvale.example/zib/1.2.0"})";

class Checker : public ::testing::Test {
protected:
  // What one checker's look hook sees. After stopAfter looks the clock stands still, so that
  // the requests counted once that many looks are done are final.
  struct Looks {
    std::atomic<int> done{0};
  };

  UpdateCheckerSettings Settings(const std::string& target, Looks& looks, int64_t step = 0,
                                 int stopAfter = 0) {
    UpdateCheckerSettings settings;
    settings.feedUrl = server.Https(target);
    settings.firstWaitMs = 0;
    settings.lookIntervalMs = 10;
    settings.testCaFile = server.CaFile();
    settings.wallClockSeconds = [this] { return clock.load(); };
    settings.afterLook = [this, &looks, step, stopAfter] {
      if (looks.done.load() + 1 < stopAfter)
        clock += step;
      ++looks.done;
    };
    return settings;
  }
  std::unique_ptr<UpdateChecker> Start(UpdateCheckerSettings settings) {
    return std::make_unique<UpdateChecker>(cachePath, "1.0.0", std::move(settings));
  }
  // A checker that looks once (the next look would come half an hour later) at a feed that
  // answers body.
  std::unique_ptr<UpdateChecker> StartForOneLook(const std::string& body, Looks& looks) {
    UpdateCheckerSettings settings = Settings(ReplyTarget(200, body), looks);
    settings.lookIntervalMs = LookIntervalMs;
    return Start(settings);
  }
  bool WaitForLooks(const Looks& looks, int n) {
    return WaitFor([&] { return looks.done.load() >= n; });
  }
  void WriteCache(int64_t check, int64_t attempt, const std::string& version, const std::string& url) {
    WriteUpdateCache(cachePath, {CutToInt32(check), CutToInt32(attempt), version, url});
  }

  test::FeedServer server;
  test::TempFolder folder;
  std::filesystem::path cachePath = folder.path / "update.txt";
  std::atomic<int64_t> clock{1798000000};
};

TEST_F(Checker, DestroyedDuringTheFirstWaitTouchesNeitherFileNorNetwork) {
  WriteCache(0, 0, "1.2.0", "https://brimvale.example/zib/1.2.0");
  const std::string before = ReadWholeFile(cachePath);
  Looks looks;
  UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks);
  settings.firstWaitMs = FirstLookDelayMs;
  settings.lookIntervalMs = LookIntervalMs;
  auto checker = Start(settings);
  EXPECT_EQ(checker->LatestVersion(), "1.2.0"); // published at construction, before any fetch
  checker.reset();
  EXPECT_EQ(looks.done.load(), 0);
  EXPECT_EQ(ReadWholeFile(cachePath), before);
  EXPECT_FALSE(std::filesystem::exists(cachePath.string() + ".tmp"));
  EXPECT_EQ(server.RequestCount(), 0u);

  // The engine's own checker, with the production schedule and feed.
  const auto engineCache = folder.path / "engine" / "update.txt";
  { UpdateChecker production(engineCache, "1.0.0"); }
  EXPECT_FALSE(std::filesystem::exists(engineCache.parent_path()));
}

// The engine stops its checker first and joins it last, after the game thread: the stop alone
// ends a wait or a fetch, and what was published stays readable until the join.
TEST_F(Checker, StopEndsAWaitOrAFetchAndKeepsWhatWasPublished) {
  WriteCache(0, 0, "1.2.0", "https://brimvale.example/zib/1.2.0");
  const std::string before = ReadWholeFile(cachePath);
  {
    Looks looks;
    UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks);
    settings.firstWaitMs = FirstLookDelayMs;
    auto checker = Start(settings);
    checker->Stop();
    checker->Stop(); // a second stop changes nothing
    EXPECT_TRUE(checker->UpdateAvailable());
    EXPECT_EQ(checker->LatestVersion(), "1.2.0");
    checker.reset();
    EXPECT_EQ(looks.done.load(), 0);
    EXPECT_EQ(ReadWholeFile(cachePath), before);
    EXPECT_EQ(server.RequestCount(), 0u);
  }
  {
    std::filesystem::remove(cachePath);
    Looks looks;
    auto checker = Start(Settings("/silent", looks));
    ASSERT_TRUE(WaitFor([&] { return server.RequestCount() == 1; }));
    checker->Stop();
    // The look ends, its fetch aborted, before anything joins the thread.
    ASSERT_TRUE(WaitForLooks(looks, 1));
    const UpdateCache cache = ReadUpdateCache(cachePath);
    EXPECT_EQ(cache.lastAttempt, CutToInt32(clock));
    EXPECT_EQ(cache.lastCheck, 0);
    EXPECT_EQ(cache.version, "");
    checker.reset();
    EXPECT_EQ(looks.done.load(), 1);
    EXPECT_EQ(server.RequestCount(), 1u);
  }
}

TEST_F(Checker, NoCacheFileRecordsTheAttemptBeforeTheRequest) {
  Looks looks;
  auto checker = Start(Settings("/silent", looks));
  EXPECT_FALSE(checker->UpdateAvailable());
  EXPECT_EQ(checker->LatestVersion(), "");
  ASSERT_TRUE(WaitFor([&] { return server.RequestCount() == 1; }));
  UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastAttempt, CutToInt32(clock));
  EXPECT_EQ(cache.lastCheck, 0);
  EXPECT_EQ(cache.version, "");
  // Destroyed while the server holds the request: the cancel flag ends the fetch, which
  // records nothing more.
  checker.reset();
  cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastAttempt, CutToInt32(clock));
  EXPECT_EQ(cache.lastCheck, 0);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(Checker, CachedVersionIsPublishedAtConstruction) {
  struct Case {
    const char* version;
    bool newer;
  };
  for (const Case& c : {Case{"1.2.0", true}, Case{"1.0.1", true}, Case{"1.0.0", false}, Case{"1.0", false},
                        Case{"0.9.9", false}, Case{"1.0.0-beta", false}, Case{"", false}}) {
    SCOPED_TRACE(c.version);
    const std::string url = std::string(ReleaseUrlPrefixes[2]) + "zib/" + c.version;
    WriteCache(clock, clock, c.version, url);
    Looks looks;
    UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks);
    settings.firstWaitMs = FirstLookDelayMs;
    auto checker = Start(settings);
    EXPECT_EQ(checker->UpdateAvailable(), c.newer);
    EXPECT_EQ(checker->LatestVersion(), c.newer ? c.version : "");
    // The cached address is held whether or not the version is newer.
    test::OpenerRecord opener;
    checker->OpenReleasePage();
    ASSERT_TRUE(opener.Opened());
    EXPECT_EQ(opener.Address(), url);
  }
}

TEST_F(Checker, OpensTheSiteRootForAnAddressOutsideThePrefixes) {
  WriteCache(clock, clock, "1.2.0", "https://brimvale.example.evil.example/zib");
  Looks looks;
  UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks);
  settings.firstWaitMs = FirstLookDelayMs;
  auto checker = Start(settings);
  test::OpenerRecord opener;
  checker->OpenReleasePage();
  ASSERT_TRUE(opener.Opened());
  EXPECT_EQ(opener.Address(), std::string(ReleaseUrlPrefixes[0]));
}

TEST_F(Checker, DailyAndHourlyLimitsHoldAcrossTheWrap) {
  struct Case {
    const char* what;
    int64_t now, sinceCheck, sinceAttempt;
    bool fetch;
  };
  const int64_t wrap31 = int64_t{1} << 31, wrap32 = int64_t{1} << 32;
  const Case cases[] = {
      {"a day less a second", 1798000000, Day - 1, Day, false},
      {"a day", 1798000000, Day, Hour, true},
      {"a day, attempt an hour less a second", 1798000000, Day, Hour - 1, false},
      {"check in the future", 1798000000, -10, Day, false},
      {"attempt in the future", 1798000000, Day * 3, -10, false},
      {"never checked", 1798000000, 1798000000, 1798000000, true},
      {"past 2^31, a day", wrap31 + 100, Day, Hour, true},
      {"past 2^31, a day less a second", wrap31 + 100, Day - 1, Hour, false},
      {"past 2^32, a day", wrap32 + 5, Day, Day, true},
      {"past 2^32, attempt an hour less a second", wrap32 + 5, Day, Hour - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock = c.now;
    WriteCache(c.now - c.sinceCheck, c.now - c.sinceAttempt, "1.1.0", "https://x/");
    const std::string before = ReadWholeFile(cachePath);
    const size_t requestsBefore = server.RequestCount();
    Looks looks;
    auto checker = StartForOneLook(GoodFeed, looks);
    ASSERT_TRUE(WaitForLooks(looks, 1));
    EXPECT_EQ(server.RequestCount() - requestsBefore, c.fetch ? 1u : 0u);
    if (c.fetch) {
      const UpdateCache cache = ReadUpdateCache(cachePath);
      EXPECT_EQ(cache.lastCheck, CutToInt32(c.now));
      EXPECT_EQ(cache.lastAttempt, CutToInt32(c.now));
      EXPECT_EQ(cache.version, "1.2.0");
      EXPECT_EQ(cache.url, "https://brimvale.example/zib/1.2.0");
      EXPECT_EQ(checker->LatestVersion(), "1.2.0");
    } else {
      EXPECT_EQ(ReadWholeFile(cachePath), before);
      EXPECT_EQ(checker->LatestVersion(), "1.1.0");
    }
  }
}

TEST_F(Checker, FailedFetchRecordsOnlyTheAttemptAndRetriesAnHourLater) {
  const int64_t t0 = clock;
  WriteCache(t0 - 100000, t0 - 4000, "1.1.0", "https://x/");
  Looks looks;
  // Each look is half an hour after the one before; the feed answers 404.
  auto checker = Start(Settings("/file?name=feed.json", looks, HalfHour, 3));
  ASSERT_TRUE(WaitForLooks(looks, 3));
  EXPECT_EQ(server.RequestCount(), 2u); // at t0 and t0 + 1 h, not at t0 + 30 min
  const UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastAttempt, CutToInt32(t0 + Hour));
  EXPECT_EQ(cache.lastCheck, CutToInt32(t0 - 100000));
  EXPECT_EQ(cache.version, "1.1.0");
  EXPECT_EQ(cache.url, "https://x/");
  EXPECT_EQ(checker->LatestVersion(), "1.1.0");
}

// A libcurl that cannot be loaded fails the fetch like any other cause: only the attempt is
// recorded, nothing is asked of the feed, and the next try comes an hour later.
TEST_F(Checker, LibcurlThatCannotBeLoadedRecordsOnlyTheAttempt) {
  for (const std::string& library :
       {(folder.path / "missing" / "libcurl.so.4").string(), std::string("libm.so.6")}) {
    const int64_t t0 = clock;
    WriteCache(t0 - 100000, t0 - 4000, "1.1.0", "https://x/");
    Looks looks;
    UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks, HalfHour, 3);
    settings.testCurlLibrary = library;
    auto checker = Start(settings);
    ASSERT_TRUE(WaitForLooks(looks, 3)) << library;
    checker.reset();
    const UpdateCache cache = ReadUpdateCache(cachePath);
    EXPECT_EQ(cache.lastAttempt, CutToInt32(t0 + Hour)) << library; // at t0 and t0 + 1 h
    EXPECT_EQ(cache.lastCheck, CutToInt32(t0 - 100000)) << library;
    EXPECT_EQ(cache.version, "1.1.0") << library;
    EXPECT_EQ(cache.url, "https://x/") << library;
    clock += Day;
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(Checker, SuccessfulFetchIsRecordedAndTheNextComesADayLater) {
  const int64_t t0 = clock;
  Looks looks;
  // Looks half an hour apart: the 49th is the first a day after the first.
  auto checker = Start(Settings(ReplyTarget(200, GoodFeed), looks, HalfHour, 49));
  ASSERT_TRUE(WaitForLooks(looks, 49));
  EXPECT_EQ(server.RequestCount(), 2u);
  const UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastCheck, CutToInt32(t0 + Day));
  EXPECT_EQ(cache.lastAttempt, CutToInt32(t0 + Day));
  EXPECT_EQ(cache.version, "1.2.0");
  EXPECT_TRUE(checker->UpdateAvailable());
  EXPECT_EQ(checker->LatestVersion(), "1.2.0");
}

TEST_F(Checker, FeedWithoutUrlRecordsAnEmptyUrl) {
  WriteCache(0, 0, "1.1.0", "https://brimvale.example/zib/1.1.0");
  Looks looks;
  auto checker = Start(Settings(ReplyTarget(200, R"({"version":"0.5"})"), looks, 0, 0));
  ASSERT_TRUE(WaitForLooks(looks, 1));
  const UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.version, "0.5");
  EXPECT_EQ(cache.url, "");
  EXPECT_FALSE(checker->UpdateAvailable());
  EXPECT_EQ(checker->LatestVersion(), "");
}

// A feed text with a line break or another control character must not reach the line-based
// cache: such a feed is refused like any invalid one, and only the attempt is recorded.
TEST_F(Checker, FeedWithControlCharactersAddsNoLinesToTheCache) {
  const char* const feeds[] = {
      R"({"version":"1.2.0\r\nlast_check=2147483647","url":"https://brimvale.example/zib/1.2.0"})",
      R"({"version":"1.2.0","url":"https://brimvale.example/zib/1.2.0\nversion=9.9.9"})",
      R"({"version":"1.2.0\u001elast_check=2147483647"})",
      "{\"version\":\"1.2.0\x7F\"}",
  };
  for (const char* feed : feeds) {
    SCOPED_TRACE(feed);
    const int64_t t0 = clock;
    WriteCache(t0 - 2 * Day, t0 - 2 * Day, "1.1.0", "https://x/");
    const size_t requestsBefore = server.RequestCount();
    Looks looks;
    auto checker = StartForOneLook(feed, looks);
    ASSERT_TRUE(WaitForLooks(looks, 1));
    EXPECT_EQ(checker->LatestVersion(), "1.1.0");
    checker.reset();
    EXPECT_EQ(server.RequestCount() - requestsBefore, 1u);
    // The whole file, byte for byte: the four lines of a failed attempt and nothing more.
    EXPECT_EQ(ReadWholeFile(cachePath), "last_check=" + std::to_string(CutToInt32(t0 - 2 * Day)) +
                                            "\r\nlast_attempt=" + std::to_string(CutToInt32(t0)) +
                                            "\r\nversion=1.1.0\r\nurl=https://x/\r\n");
    clock += Day;
  }
}

TEST_F(Checker, UnwritableFolderFetchesAtEveryLook) {
  test::WriteWholeFile(folder.path / "file", "not a folder");
  cachePath = folder.path / "file" / "update.txt";
  Looks looks;
  // Each look first publishes what the file holds (nothing here), so the version is read on
  // the update thread right after a look, before the next one begins.
  std::atomic<UpdateChecker*> seen{nullptr};
  std::atomic<int> published{0}, unpublished{0};
  UpdateCheckerSettings settings = Settings(ReplyTarget(200, GoodFeed), looks);
  settings.afterLook = [&, countLook = settings.afterLook] {
    if (UpdateChecker* c = seen.load())
      ++(c->LatestVersion() == "1.2.0" ? published : unpublished);
    countLook();
  };
  auto checker = Start(settings);
  seen = checker.get();
  ASSERT_TRUE(WaitFor([&] { return published.load() + unpublished.load() >= 3; }));
  EXPECT_GE(server.RequestCount(), 3u);
  seen = nullptr;
  checker.reset();
  EXPECT_EQ(unpublished.load(), 0);
  EXPECT_GE(published.load(), 3);
  EXPECT_EQ(ReadWholeFile(folder.path / "file"), "not a folder");
}

TEST_F(Checker, TwoCheckersSharingACacheFetchOnce) {
  Looks first, second;
  auto a = Start(Settings(ReplyTarget(200, GoodFeed), first));
  ASSERT_TRUE(WaitForLooks(first, 1));
  EXPECT_EQ(server.RequestCount(), 1u);
  auto b = Start(Settings(ReplyTarget(200, GoodFeed), second));
  EXPECT_EQ(b->LatestVersion(), "1.2.0");
  ASSERT_TRUE(WaitForLooks(second, 3));
  ASSERT_TRUE(WaitForLooks(first, 3));
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(a->LatestVersion(), "1.2.0");
  EXPECT_EQ(b->LatestVersion(), "1.2.0");
}

TEST_F(Checker, CacheDeletedWhileRunningPublishesEmptyAndFetchesAgain) {
  test::WriteWholeFile(server.ServedFile("feed.json"), GoodFeed);
  Looks looks;
  auto checker = Start(Settings("/file?name=feed.json", looks));
  ASSERT_TRUE(WaitFor([&] { return checker->UpdateAvailable(); }));
  std::filesystem::remove(server.ServedFile("feed.json")); // from now on 404
  std::filesystem::remove(cachePath);
  ASSERT_TRUE(WaitFor([&] { return server.RequestCount() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return !checker->UpdateAvailable(); }));
  EXPECT_EQ(checker->LatestVersion(), "");
  const int seen = looks.done.load();
  ASSERT_TRUE(WaitForLooks(looks, seen + 2));
  EXPECT_EQ(server.RequestCount(), 2u); // the failed attempt holds the next one back an hour
  const UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastCheck, 0);
  EXPECT_EQ(cache.lastAttempt, CutToInt32(clock));
  EXPECT_EQ(cache.version, "");
}

// A FIFO at a file path: POSIX only (Windows has none; tests/save/files_windows_test.cpp covers
// pipes and devices there).
#ifndef _WIN32
TEST_F(Checker, FifoAtTheSiblingHoldsNeitherTheLooksNorTheDestructor) {
  const std::filesystem::path sibling = cachePath.string() + ".tmp";
  ASSERT_EQ(mkfifo(sibling.c_str(), 0600), 0);
  Looks looks;
  auto checker = Start(Settings(ReplyTarget(200, GoodFeed), looks));
  // An update thread stuck opening the FIFO never ends a look, and its destructor never
  // returns: ctest's time-out then ends the test.
  ASSERT_TRUE(WaitForLooks(looks, 2));
  checker.reset();
  const UpdateCache cache = ReadUpdateCache(cachePath);
  EXPECT_EQ(cache.lastCheck, CutToInt32(clock));
  EXPECT_EQ(cache.version, "1.2.0");
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sibling)));
}

#endif

TEST_F(Checker, HostileCacheFileIsReadAndReplaced) {
  std::string junk;
  for (int i = 0; i < 200000; ++i)
    junk += static_cast<char>((i * 7919) % 251);
  test::WriteWholeFile(cachePath, junk + "\nversion=" + std::string(100000, '9') + "\n");
  Looks looks;
  auto checker = Start(Settings(ReplyTarget(200, GoodFeed), looks));
  EXPECT_TRUE(checker->UpdateAvailable()); // a huge version number is newer
  ASSERT_TRUE(WaitForLooks(looks, 2));
  EXPECT_EQ(checker->LatestVersion(), "1.2.0");
  EXPECT_EQ(ReadUpdateCache(cachePath).version, "1.2.0");
}

} // namespace
} // namespace zib
