#pragma once
// Fixtures of the update suites: a temporary folder, the local HTTPS feed server, stand-ins for
// the desktop opener, and waiting for a condition with a generous limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zib::test {

// Polls until done() or a minute has passed; the limit is only there to end a broken test.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

class TempFolder {
public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/zib-update-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path path;
};

// Runs argv and returns its pid; the caller reaps it.
inline pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

// The feed server of feed_server.py, one per test, on 127.0.0.1 only.
class FeedServer {
public:
  FeedServer() {
    pid = Spawn({"python3", ZIB_FEED_SERVER_SCRIPT, folder.path.string()});
    const std::filesystem::path portsFile = folder.path / "ports.json";
    const bool started = WaitUntil([&] {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return true;
      }
      return std::filesystem::exists(portsFile);
    });
    if (!started || pid < 0)
      throw std::runtime_error("the feed server did not start");
    const nlohmann::json ports = nlohmann::json::parse(ReadWholeFile(portsFile));
    httpsPort = ports.at("https").get<int>();
    wrongNamePort = ports.at("wrong_name").get<int>();
    httpPort = ports.at("http").get<int>();
    mutePort = ports.at("mute").get<int>();
  }
  ~FeedServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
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
  pid_t pid = -1;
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
