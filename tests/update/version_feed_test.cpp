// The feed request against a real HTTPS server on 127.0.0.1 with a certificate made for the
// test; the client trusts it through the test-only CA file argument.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "engine/version_feed.h"
#include "update_test_support.h"

namespace zib {
namespace {

using Stage = FeedOutcome::Stage;

} // namespace

void PrintTo(Stage stage, std::ostream* out) {
  static const char* names[] = {"NoLibrary", "NoHandle",     "Transfer", "ResponseCode",
                                "Json",      "EmptyVersion", "Read"};
  *out << names[static_cast<int>(stage)];
}

namespace {
using test::ReplyTarget;

class VersionFeed : public ::testing::Test {
protected:
  FeedOutcome Fetch(const std::string& url, const std::atomic<bool>* cancelFlag = nullptr) {
    version = "unset";
    releaseUrl = "unset";
    return FetchVersionFeedTraced(url, "1.0.0", cancelFlag != nullptr ? cancelFlag : &cancel, version,
                                  releaseUrl, server.CaFile());
  }
  test::FeedServer server;
  std::atomic<bool> cancel{false};
  std::string version;
  std::string releaseUrl;
};

TEST_F(VersionFeed, ReadsVersionAndUrlAndSendsOnlyTheUserAgent) {
  const FeedOutcome outcome = Fetch(server.Https(
      ReplyTarget(200, R"({"version":"1.2.0","url":"https://brimvale.example/zib/1.2.0","x":[1]})")));
  EXPECT_EQ(outcome.stage, Stage::Read);
  EXPECT_EQ(version, "1.2.0");
  EXPECT_EQ(releaseUrl, "https://brimvale.example/zib/1.2.0");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["user_agent"], "Zib/1.0.0");
  EXPECT_TRUE(requests[0]["accept_encoding"].is_null()); // no compressed content asked for
}

TEST_F(VersionFeed, JsonRules) {
  struct Case {
    const char* body;
    Stage stage;
    const char* version;
    const char* url;
  };
  const Case cases[] = {
      {R"({"version":"1.2.0"})", Stage::Read, "1.2.0", ""},
      {" \r\n\t{\"url\":\"https://x/\",\"version\":\"2\"} \n", Stage::Read, "2", "https://x/"},
      {R"({"version":"release"})", Stage::Read, "release", ""},
      {R"({"version":"\u732b\u00fc"})", Stage::Read, "\xE7\x8C\xAB\xC3\xBC", ""},
      {R"({"version":""})", Stage::EmptyVersion, nullptr, nullptr},
      {R"({"version":"","url":"https://x/"})", Stage::EmptyVersion, nullptr, nullptr},
      {R"({"version":1.2})", Stage::Json, nullptr, nullptr},
      {R"({"version":null})", Stage::Json, nullptr, nullptr},
      {R"({"url":"https://x/"})", Stage::Json, nullptr, nullptr},
      {R"({"Version":"1.2.0"})", Stage::Json, nullptr, nullptr}, // names compared exactly
      {R"({"version":"1.2.0","url":null})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0","url":7})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0","url":["https://x/"]})", Stage::Json, nullptr, nullptr},
      {R"(["1.2.0"])", Stage::Json, nullptr, nullptr},
      {R"("1.2.0")", Stage::Json, nullptr, nullptr},
      {"12", Stage::Json, nullptr, nullptr},
      {"null", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0"} {"version":"1.3.0"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0"}x)", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0"} // newest)", Stage::Json, nullptr, nullptr},
      {R"({/* newest */"version":"1.2.0"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0",})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0")", Stage::Json, nullptr, nullptr},
      {"", Stage::Json, nullptr, nullptr},
      {"\xEF\xBB\xBF{\"version\":\"1.2.0\"}", Stage::Read, "1.2.0", ""}, // a BOM is skipped
      {"{\"version\":\"\xFF\xFE\"}", Stage::Json, nullptr, nullptr},     // not UTF-8
      // The texts become lines of the update cache: no control character may pass, whether
      // escaped or raw (a raw one is already bad JSON), in either text.
      {R"({"version":"1.2.0\nlast_check=2147483647"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0","url":"https://x/\r\nversion=9.9"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0\r"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0\t"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0\u0000"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"\u0001"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0","url":"https://x/\u001f"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0\u007f"})", Stage::Json, nullptr, nullptr},
      {R"({"version":"1.2.0","url":"\u007f"})", Stage::Json, nullptr, nullptr},
      {"{\"version\":\"1.2.0\n\"}", Stage::Json, nullptr, nullptr},
      {"{\"version\":\"1.2.0\x7F\"}", Stage::Json, nullptr, nullptr}, // raw DEL is good JSON
      // Space, tilde and everything above the control range pass.
      {R"({"version":"1.2 0~","url":"https://x/a b~\u0080"})", Stage::Read, "1.2 0~",
       "https://x/a b~\xC2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const FeedOutcome outcome = Fetch(server.Https(ReplyTarget(200, c.body)));
    EXPECT_EQ(outcome.transferResult, CURLE_OK);
    EXPECT_EQ(outcome.stage, c.stage);
    if (c.stage == Stage::Read) {
      EXPECT_EQ(version, c.version);
      EXPECT_EQ(releaseUrl, c.url);
    }
  }
}

TEST_F(VersionFeed, HostileBodiesFailCleanly) {
  const std::string deepArray = std::string(8000, '[') + std::string(8000, ']');
  std::string deepMember =
      R"({"version":"1.2.0","x":)" + std::string(7000, '[') + std::string(7000, ']') + "}";
  // The JSON reader takes a NUL byte for the end of its input; what follows must still count.
  const std::string nul("{\"version\":\"1.2.0\"}\0{", 21);
  EXPECT_EQ(Fetch(server.Https(ReplyTarget(200, deepArray))).stage, Stage::Json);
  EXPECT_EQ(Fetch(server.Https(ReplyTarget(200, deepMember))).stage, Stage::Read);
  EXPECT_EQ(Fetch(server.Https(ReplyTarget(200, nul))).stage, Stage::Json);
}

TEST_F(VersionFeed, BodyLimitIs16384Bytes) {
  FeedOutcome outcome = Fetch(server.Https("/sized?n=16384"));
  EXPECT_EQ(outcome.stage, Stage::Read);
  EXPECT_EQ(version, "1.2.0");
  outcome = Fetch(server.Https("/sized?n=16385"));
  EXPECT_EQ(outcome.stage, Stage::Transfer);
  EXPECT_EQ(outcome.transferResult, CURLE_WRITE_ERROR);
  outcome = Fetch(server.Https("/sized?n=1000000"));
  EXPECT_EQ(outcome.transferResult, CURLE_WRITE_ERROR);
}

TEST_F(VersionFeed, FollowsUpToThreeHttpsRedirects) {
  const std::string good = ReplyTarget(200, R"({"version":"1.2.0","url":"https://x/"})");
  for (int hops = 1; hops <= 3; ++hops) {
    const FeedOutcome outcome =
        Fetch(server.Https("/redirect?hops=" + std::to_string(hops) + "&to=" + test::Escape(good)));
    EXPECT_EQ(outcome.stage, Stage::Read) << hops;
    EXPECT_EQ(version, "1.2.0");
  }
  const FeedOutcome fourth = Fetch(server.Https("/redirect?hops=4&to=" + test::Escape(good)));
  EXPECT_EQ(fourth.transferResult, CURLE_TOO_MANY_REDIRECTS);
}

TEST_F(VersionFeed, RefusesPlainHttp) {
  const std::string good = ReplyTarget(200, R"({"version":"1.2.0"})");
  const FeedOutcome redirected =
      Fetch(server.Https("/redirect?hops=1&to=" + test::Escape(server.Http(good))));
  EXPECT_EQ(redirected.stage, Stage::Transfer);
  EXPECT_NE(redirected.transferResult, CURLE_OK);
  const FeedOutcome direct = Fetch(server.Http(good));
  EXPECT_EQ(direct.transferResult, CURLE_UNSUPPORTED_PROTOCOL);
  for (const auto& request : server.Requests())
    EXPECT_NE(request["listener"], "http") << "a plain http request was made";
}

TEST_F(VersionFeed, AnyCodeButTwoHundredFailsWhateverTheBody) {
  const std::string good = R"({"version":"1.2.0"})";
  for (int code : {204, 304, 404, 500, 201, 203}) {
    const FeedOutcome outcome = Fetch(server.Https(ReplyTarget(code, good)));
    EXPECT_EQ(outcome.transferResult, CURLE_OK) << code;
    EXPECT_EQ(outcome.responseCode, code);
    EXPECT_EQ(outcome.stage, Stage::ResponseCode) << code;
  }
}

TEST_F(VersionFeed, VerifiesPeerAndHost) {
  const std::string good = ReplyTarget(200, R"({"version":"1.2.0"})");
  // Signed by the trusted test CA, but for other.example.
  EXPECT_EQ(Fetch(server.WrongName(good)).transferResult, CURLE_PEER_FAILED_VERIFICATION);
  // Trusting only a CA that signed nothing of the server's.
  std::string v, u;
  EXPECT_EQ(FetchVersionFeedTraced(server.Https(good), "1.0.0", &cancel, v, u, server.ForeignCaFile())
                .transferResult,
            CURLE_PEER_FAILED_VERIFICATION);
  // The production call knows nothing of the test CA.
  if (test::DefaultPathAcceptsAnyCertificate())
    return;
  EXPECT_FALSE(FetchVersionFeed(server.Https(good), "1.0.0", &cancel, v, u));
  EXPECT_EQ(FetchVersionFeedTraced(server.Https(good), "1.0.0", &cancel, v, u, "").transferResult,
            CURLE_PEER_FAILED_VERIFICATION);
}

// libcurl is loaded only when a fetch is due; a library that is missing, is not an object file
// or lacks libcurl's functions ends the fetch before any request.
TEST_F(VersionFeed, LibcurlThatCannotBeLoadedFailsBeforeAnyRequest) {
  const std::string good = server.Https(ReplyTarget(200, R"({"version":"1.2.0"})"));
  for (const std::string& library :
       {server.CaFile() + ".missing/libcurl.so.4", server.CaFile(), std::string("libm.so.6")}) {
    version = "unset";
    const FeedOutcome outcome =
        FetchVersionFeedTraced(good, "1.0.0", &cancel, version, releaseUrl, server.CaFile(), library);
    EXPECT_EQ(outcome.stage, Stage::NoLibrary) << library;
    EXPECT_EQ(version, "unset") << library;
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(Fetch(good).stage, Stage::Read); // the build's libcurl still serves
}

TEST_F(VersionFeed, ConnectionErrorsFail) {
  EXPECT_EQ(Fetch("https://127.0.0.1:1/zib/version.json").transferResult, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(Fetch("not a url").stage, Stage::Transfer);
  EXPECT_EQ(Fetch("").stage, Stage::Transfer);
}

// The kernel accepts the connection and nobody ever answers the TLS hello.
TEST_F(VersionFeed, ServerThatSaysNothingTimesOut) {
  EXPECT_EQ(Fetch(server.Mute("/zib/version.json")).transferResult, CURLE_OPERATION_TIMEDOUT);
}

// The TLS handshake and the request go through; the answer never comes.
TEST_F(VersionFeed, ServerThatNeverAnswersTimesOut) {
  EXPECT_EQ(Fetch(server.Https("/silent")).transferResult, CURLE_OPERATION_TIMEDOUT);
}

TEST_F(VersionFeed, CancelSetBeforeTheCallAborts) {
  cancel = true;
  const FeedOutcome outcome = Fetch(server.Https(ReplyTarget(200, R"({"version":"1.2.0"})")));
  EXPECT_EQ(outcome.transferResult, CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(VersionFeed, CancelDuringATransferAborts) {
  FeedOutcome outcome;
  std::thread fetch([&] { outcome = Fetch(server.Https("/silent")); });
  const bool arrived = test::WaitFor([&] { return server.RequestCount() == 1; });
  cancel = true;
  fetch.join();
  ASSERT_TRUE(arrived);
  // Ended by the flag, not by the 20 s time-out.
  EXPECT_EQ(outcome.transferResult, CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(VersionFeed, CancelDuringAStalledHandshakeAborts) {
  FeedOutcome outcome;
  std::thread fetch([&] { outcome = Fetch(server.Mute("/zib/version.json")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let it reach the handshake
  cancel = true;
  fetch.join();
  EXPECT_EQ(outcome.transferResult, CURLE_ABORTED_BY_CALLBACK);
}

} // namespace
} // namespace zib
