/*
 * Wraps std::thread, whose lambda reads body and context through this.
 */
#include "platform/thread.h"

namespace zib::platform {

void Thread::Launch() {
  thread = std::thread([this] { body(context); });
}

void Thread::Wait() { thread.join(); }

} // namespace zib::platform
