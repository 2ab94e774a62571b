// The save file's and the lock's files on Windows: nothing lying at a path can hold the game
// thread or redirect a write. Pipes and devices are refused without waiting, links are not
// followed where the POSIX build refuses them, and a replace that the system refuses leaves the
// old file whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <future>
#include <string>

#include "engine/save_file.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/lock_file.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_os.h"

#undef ReplaceFile // windows.h's name for ReplaceFileW; ours is zib::platform::ReplaceFile

namespace {

using zib::PersistentValues;

// Reads the path on another thread, so that a read that would hang fails the test instead.
bool ReadsWithinAMinute(const std::filesystem::path& path, bool& read) {
  auto reading = std::async(std::launch::async, [path] {
    std::string text;
    bool truncated = false;
    return zib::platform::ReadRegularFile(path, 4096, text, truncated);
  });
  if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    return false;
  read = reading.get();
  return true;
}

TEST(Win32Files, PipesDevicesAndFoldersAreNotRead) {
  zib::test::TempHome home;
  // A pipe server with an instance free: opening it as a file would connect and then wait for
  // the server to write.
  const std::wstring pipeName = L"\\\\.\\pipe\\zib-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  for (const std::filesystem::path& path : {std::filesystem::path(pipeName), std::filesystem::path(L"NUL"),
                                            std::filesystem::path(L"\\\\.\\NUL"), home.Root()}) {
    SCOPED_TRACE(path.string());
    bool read = true;
    ASSERT_TRUE(ReadsWithinAMinute(path, read)) << "the read waits";
    EXPECT_FALSE(read);
  }
  CloseHandle(pipe);
}

// Links need a right that Windows gives administrators or developer mode, and Wine 8 answers
// the call without making one: only a link that is there afterwards counts.
bool MakeFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST(Win32Files, LinkAtTheLockPathIsRefusedAndKept) {
  zib::test::TempHome home;
  std::filesystem::create_directories(home.SaveFolder());
  const std::filesystem::path elsewhere = home.Root() / "elsewhere.txt";
  std::ofstream(elsewhere) << "someone else's file";
  if (!MakeFileLink(home.LockFile(), elsewhere))
    GTEST_SKIP() << "this system makes no symbolic links for us";
  zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
  EXPECT_FALSE(handle.Valid());
  zib::platform::ReleaseLockFile(handle);
  EXPECT_TRUE(std::filesystem::is_symlink(home.LockFile()));
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "someone else's file");
}

TEST(Win32Files, LinkAtTheTemporaryPathIsReplacedNotFollowed) {
  zib::test::TempHome home;
  std::filesystem::create_directories(home.SaveFolder());
  const std::filesystem::path elsewhere = home.Root() / "elsewhere.txt";
  std::ofstream(elsewhere) << "someone else's file";
  if (!MakeFileLink(zib::TemporaryPathFor(home.SaveFile()), elsewhere))
    GTEST_SKIP() << "this system makes no symbolic links for us";
  PersistentValues values{};
  values[zib::KeyLevel] = 9;
  ASSERT_TRUE(zib::WriteSave(home.SaveFile(), values));
  EXPECT_FALSE(std::filesystem::is_symlink(home.SaveFile()));
  EXPECT_EQ(home.ReadSaveText(), zib::ComposeSaveText(values));
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "someone else's file");
}

// A file that is open cannot be replaced on Windows, whether its opener lets others delete it
// (as the save file's own reader does) or not (an editor, a backup program): the write fails
// and the file keeps its content whole; once the opener lets go, the next write goes through.
TEST(Win32Files, ReplaceRefusedWhileTheFileIsOpenKeepsTheOldFile) {
  for (DWORD share : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                      DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    SCOPED_TRACE(share);
    zib::test::TempHome home;
    PersistentValues old{};
    old[zib::KeyLevel] = 3;
    ASSERT_TRUE(zib::WriteSave(home.SaveFile(), old));
    HANDLE holder = CreateFileW(home.SaveFile().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    PersistentValues newer = old;
    newer[zib::KeyLevel] = 4;
    EXPECT_FALSE(zib::WriteSave(home.SaveFile(), newer));
    CloseHandle(holder);
    EXPECT_EQ(home.ReadSaveText(), zib::ComposeSaveText(old));
    EXPECT_TRUE(zib::WriteSave(home.SaveFile(), newer));
    EXPECT_EQ(home.ReadSaveText(), zib::ComposeSaveText(newer));
  }
}

// The lock is the handle: while one is open the file cannot be opened at all, not even for
// reading, and closing it deletes the file.
TEST(Win32Files, LockIsAnUnsharedDeleteOnCloseHandle) {
  zib::test::TempHome home;
  std::filesystem::create_directories(home.SaveFolder());
  zib::platform::LockFileHandle handle = zib::platform::TryLockFile(home.LockFile());
  ASSERT_TRUE(handle.Valid());
  HANDLE other = CreateFileW(home.LockFile().c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  zib::platform::ReleaseLockFile(handle);
  EXPECT_FALSE(std::filesystem::exists(home.LockFile()));
}

} // namespace
