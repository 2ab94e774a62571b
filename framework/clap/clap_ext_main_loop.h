/*
 * Declares paired tables for two kinds of wake-up. The plug-in registers a timer or descriptor
 * through the host's table, and the host then calls back through the plug-in's table.
 */
#pragma once
// CLAP timer-support and posix-fd-support extensions: how a plug-in's editor is driven from the
// host's main loop on Linux.
#include "framework/clap/clap_core.h"

extern "C" {

constexpr const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
constexpr const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

struct clap_plugin_timer_support {
  void (*on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
  // The host chooses the id and writes it to timer_id; on_timer and unregister_timer name the
  // timer by it.
  bool (*register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
  bool (*unregister_timer)(const clap_host* host, clap_id timer_id);
};

using clap_posix_fd_flags_t = uint32_t;
// Bits that can be combined, both to ask for events and to report them.
enum : clap_posix_fd_flags_t {
  CLAP_POSIX_FD_READ = 1 << 0,
  CLAP_POSIX_FD_WRITE = 1 << 1,
  CLAP_POSIX_FD_ERROR = 1 << 2,
};

struct clap_plugin_posix_fd_support {
  void (*on_fd)(const clap_plugin* plugin, int fd, clap_posix_fd_flags_t flags);
};

struct clap_host_posix_fd_support {
  bool (*register_fd)(const clap_host* host, int fd, clap_posix_fd_flags_t flags);
  bool (*modify_fd)(const clap_host* host, int fd, clap_posix_fd_flags_t flags);
  bool (*unregister_fd)(const clap_host* host, int fd);
};

} // extern "C"
