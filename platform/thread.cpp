/*
 * Guards the system's Launch and Wait with the started flag, so a second Start needs a Join first.
 */
#include "platform/thread.h"

#include <system_error>

namespace zib::platform {

Thread::~Thread() {
  if (started)
    Join();
}

void Thread::Start(Body entry, void* with) {
  if (started)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "thread already started");
  body = entry;
  context = with;
  Launch();
  // Set last: when Launch throws, the destructor finds nothing to join.
  started = true;
}

void Thread::Join() {
  if (!started)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no thread to join");
  Wait();
  started = false;
}

} // namespace zib::platform
