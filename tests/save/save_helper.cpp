// Started by the save tests as a separate process.
//   hold LOCKPATH          takes the save lock, prints "locked" (or "busy"), keeps it until its
//                          standard input closes, then lets go and ends
//   sync INDEX ROUNDS      prints "ready", starts an engine on the data folder of XDG_DATA_HOME,
//                          prints "started" and waits for a line on its input; each round raises
//                          its best scores and adds its own unlock bit, then synchronises until
//                          that succeeds; prints "held NEKO TOTAL" with its final values and
//                          "done" when every round completed (exit 0), else exits 1
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/save_lock.h"
#include "fake_game.h"

namespace {

int Hold(const char* lockPath) {
  zib::LockHandle handle = zib::AcquireLockFile(lockPath);
  std::printf(handle.Valid() ? "locked\n" : "busy\n");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  zib::CloseLockFile(handle);
  return 0;
}

int Sync(int index, int rounds) {
  std::printf("ready\n");
  std::fflush(stdout);
  zib::Engine engine; // waits for a lock that another process holds, up to 2 s
  std::printf("started\n");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) == 1 && c != '\n') {
  }
  bool allDone = true;
  uint32_t neko = 0, total = 0;
  for (int round = 1; round <= rounds && allDone; ++round) {
    fake_game::RunOnGameThread(engine, [&](fake_game::GameThreadState& game) {
      zib::GameHardware& hw = *game.hardware;
      hw.WriteValue(zib::KeyUnlocks, hw.ReadValue(zib::KeyUnlocks) | (1u << index));
      hw.WriteValue(zib::KeyHighNekoInvader,
                    1000u * static_cast<uint32_t>(index) + static_cast<uint32_t>(round));
      hw.WriteValue(zib::KeyStatTotalSeconds, hw.ReadValue(zib::KeyStatTotalSeconds) + 7u);
      bool synced = false;
      // A lock held by a live engine can outlast one 2 s wait; a dead holder never blocks.
      for (int attempt = 0; attempt < 30 && !synced; ++attempt)
        synced = engine.SyncSave(true);
      allDone = synced;
      neko = hw.ReadValue(zib::KeyHighNekoInvader);
      total = hw.ReadValue(zib::KeyStatTotalSeconds);
    });
  }
  std::printf("held %u %u\n", neko, total);
  if (allDone)
    std::printf("done\n");
  std::fflush(stdout);
  return allDone ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold" && argc == 3)
    return Hold(argv[2]);
  if (mode == "sync" && argc == 4)
    return Sync(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fprintf(stderr, "usage: zib_save_helper hold LOCKPATH | sync INDEX ROUNDS\n");
  return 2;
}
