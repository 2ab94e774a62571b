#pragma once
// The standalone program's command line: "--screenshot PATH" and "--no-io".
// Thread: UI (the entry point).
#include <string>

namespace iplug {

struct AppCommandLine {
  bool noIO = false;          // open no audio back end, audio stream or MIDI port
  std::string screenshotPath; // not empty: a timed screenshot run, which also turns I/O off
};

// Reads argv[1] to argv[argc - 1]. "--screenshot" takes the next argument whatever it is (a
// later one replaces an earlier path) and is ignored as the last argument; "--no-io" sets
// noIO. Both match exactly, case included; anything else is ignored. A non-empty path then
// sets noIO too.
AppCommandLine ParseAppCommandLine(int argc, const char* const* argv);

} // namespace iplug
