#pragma once
// Fixtures of the update suites: the local HTTPS feed server and stand-ins for the desktop
// opener. What differs between the systems (how the server runs, what stands in for the
// opener) is in update_test_system_posix.h and update_test_system_windows.h.
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"

#ifdef _WIN32
#include "update_test_system_windows.h"
#else
#include "update_test_system_posix.h"
#endif

namespace zib::test {

// The feed server of feed_server.py, one per test, on 127.0.0.1 only (under Wine reached as
// localhost, see FeedHost).
class FeedServer {
public:
  FeedServer() : process(ZIB_FEED_SERVER_SCRIPT, folder.path) {
    const std::filesystem::path portsFile = folder.path / "ports.json";
    const bool started = WaitFor([&] { return process.Ended() || std::filesystem::exists(portsFile); });
    if (!started || process.Ended())
      throw std::runtime_error("the feed server did not start");
    const nlohmann::json ports = nlohmann::json::parse(ReadWholeFile(portsFile));
    httpsPort = ports.at("https").get<int>();
    wrongNamePort = ports.at("wrong_name").get<int>();
    httpPort = ports.at("http").get<int>();
    mutePort = ports.at("mute").get<int>();
  }
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  std::string CaFile() const { return (folder.path / "ca.pem").string(); }
  // A CA that signed none of the server's certificates.
  std::string ForeignCaFile() const { return (folder.path / "foreign_ca.pem").string(); }
  std::string Https(const std::string& target) const { return At(httpsPort, "https", target); }
  std::string WrongName(const std::string& target) const { return At(wrongNamePort, "https", target); }
  std::string Http(const std::string& target) const { return At(httpPort, "http", target); }
  std::string Mute(const std::string& target) const { return At(mutePort, "https", target); }
  // A file that /file?name=... serves; absent files give 404.
  std::filesystem::path ServedFile(const std::string& name) const { return folder.path / name; }

  // Every request received so far, in order.
  std::vector<nlohmann::json> Requests() const {
    std::vector<nlohmann::json> requests;
    std::istringstream log(ReadWholeFile(folder.path / "requests.log"));
    std::string line;
    while (std::getline(log, line))
      if (!line.empty())
        requests.push_back(nlohmann::json::parse(line));
    return requests;
  }
  size_t RequestCount() const { return Requests().size(); }

private:
  static std::string At(int port, const char* scheme, const std::string& target) {
    return std::string(scheme) + "://" + FeedHost + ":" + std::to_string(port) + target;
  }
  TempFolder folder;
  FeedServerProcess process;
  int httpsPort = 0, wrongNamePort = 0, httpPort = 0, mutePort = 0;
};

// Query-string escaping for the server's routes.
inline std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* digits = "0123456789ABCDEF";
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

inline std::string ReplyTarget(int code, const std::string& body) {
  return "/reply?code=" + std::to_string(code) + "&body=" + Escape(body);
}

} // namespace zib::test
