#pragma once
// Fixtures of the update suites: the local HTTPS feed server and stand-ins for the desktop
// opener.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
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

namespace zib::test {

// The feed server of feed_server.py, one per test, on 127.0.0.1 only.
class FeedServer {
public:
  FeedServer() {
    if (!process.Start({"python3", ZIB_FEED_SERVER_SCRIPT, folder.path.string()}))
      throw std::runtime_error("cannot start python3");
    const std::filesystem::path portsFile = folder.path / "ports.json";
    const bool started = WaitFor([&] { return !process.Running() || std::filesystem::exists(portsFile); });
    if (!started || !process.Running())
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
  std::string Https(const std::string& target) const { return At(httpsPort, "https", target); }
  std::string WrongName(const std::string& target) const {
    return At(wrongNamePort, "https", target);
  }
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
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + target;
  }
  TempFolder folder;
  ChildProcess process;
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

// A folder of stand-in programs put first on PATH for the test's lifetime. Each records its
// arguments, one per line, into <name>.args in the folder.
class StandInPrograms {
public:
  // keepSystemPath false leaves only the stand-ins on PATH.
  explicit StandInPrograms(bool keepSystemPath = true) {
    const char* old = std::getenv("PATH");
    oldPath = old != nullptr ? old : "";
    const std::string path =
        folder.path.string() + (keepSystemPath && !oldPath.empty() ? ":" + oldPath : "");
    setenv("PATH", path.c_str(), 1);
  }
  ~StandInPrograms() { setenv("PATH", oldPath.c_str(), 1); }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A program that writes its arguments and ends; the record appears whole (renamed into place).
  void Add(const std::string& name) {
    const std::filesystem::path program = folder.path / name;
    const std::string record = (folder.path / (name + ".args")).string();
    WriteWholeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".tmp'\n/bin/mv '" +
                                record + ".tmp' '" + record + "'\n");
    chmod(program.c_str(), 0755);
  }
  bool Ran(const std::string& name) const {
    return std::filesystem::exists(folder.path / (name + ".args"));
  }
  std::vector<std::string> Arguments(const std::string& name) const {
    std::vector<std::string> args;
    std::istringstream record(ReadWholeFile(folder.path / (name + ".args")));
    std::string line;
    while (std::getline(record, line))
      args.push_back(line);
    return args;
  }

private:
  TempFolder folder;
  std::string oldPath;
};

// True when this process has no child left, running or unreaped.
inline bool NoChildLeft() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace zib::test
