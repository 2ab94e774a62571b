#pragma once
// Test helpers: temporary folders, and a temporary home that the engine's save folder and the
// shell's settings are found in, both removed again afterwards.
#include <filesystem>
#include <optional>
#include <string>

namespace zib::test {

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);

// A fresh folder under $TMPDIR (else /tmp; on Windows the user's temporary folder) for the life
// of the object.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path;
};

// Points HOME at a fresh folder, XDG_DATA_HOME at its data/ and XDG_CONFIG_HOME at its config/
// (on Windows USERPROFILE, APPDATA and LOCALAPPDATA) for the life of the object, and puts the
// three back afterwards. Thread: the test's main
// thread; make it before any engine, module or program of the test exists and drop it after
// the last one, as they look the folders up on their own threads.
class TempHome {
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& Root() const { return folder.path; }
  const std::filesystem::path& DataHome() const { return dataHome; }
  // Points XDG_DATA_HOME (APPDATA) somewhere else (for example below a plain file, where no folder can
  // be made); the save paths below follow it.
  void PointDataHome(const std::filesystem::path& folder);

  std::filesystem::path SaveFolder() const;
  std::filesystem::path SaveFile() const { return SaveFolder() / "zib-save.txt"; }
  std::filesystem::path LockFile() const { return SaveFolder() / "zib-save.lock"; }
  void WriteSaveText(const std::string& text) const;
  std::string ReadSaveText() const { return ReadWholeFile(SaveFile()); }
  // Changes when the file is replaced (a rename brings a new inode or file index) or rewritten
  // in place.
  std::string SaveFileIdentity() const;

private:
  TempFolder folder;
  std::filesystem::path dataHome;
  std::optional<std::string> saved[3];
};

} // namespace zib::test
