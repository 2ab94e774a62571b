#pragma once
// CLAP state extension and the host's byte streams it reads and writes.
#include "framework/clap/clap_core.h"

extern "C" {

constexpr const char CLAP_EXT_STATE[] = "clap.state";

struct clap_istream {
  void* ctx;
  // Returns the bytes read, 0 at the end, -1 on error.
  int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};

struct clap_ostream {
  void* ctx;
  // Returns the bytes written, -1 on error.
  int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

struct clap_plugin_state {
  bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);
  bool (*load)(const clap_plugin* plugin, const clap_istream* stream);
};

} // extern "C"
