#pragma once
// A fresh folder per test, made the user data folder through XDG_DATA_HOME, and removed again.
// Set it up before any engine of the test exists and drop it after the last one: the engines
// look the folder up on their own threads.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

class DataHome {
public:
  DataHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zib-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    root = pattern;
    setenv("XDG_DATA_HOME", root.c_str(), 1);
  }
  ~DataHome() {
    unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

  std::filesystem::path Folder() const { return root / "Brimvale" / "Zib"; }
  std::filesystem::path SaveFile() const { return Folder() / "zib-save.txt"; }
  std::filesystem::path LockFile() const { return Folder() / "zib-save.lock"; }

  void WriteSaveText(const std::string& text) const {
    std::filesystem::create_directories(Folder());
    std::ofstream(SaveFile(), std::ios::binary) << text;
  }
  std::string ReadSaveText() const {
    std::ifstream in(SaveFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Changes when the file is replaced (a rename brings a new inode) or rewritten in place.
  std::string SaveFileIdentity() const {
    struct stat info {};
    if (stat(SaveFile().c_str(), &info) != 0)
      return "missing";
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
  }

  std::filesystem::path root;
};
