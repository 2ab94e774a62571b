/*
 * Runs the body on a pthread that gets the Thread object itself as its argument and reads body and
 * context from it.
 */
#include "platform/thread.h"

#include <system_error>

namespace zib::platform {

struct ThreadEntry {
  // An exception that leaves the body ends the program here, through std::terminate.
  static void* Start(void* thread) noexcept {
    const auto* self = static_cast<const Thread*>(thread);
    self->body(self->context);
    return nullptr;
  }
};

void Thread::Launch() {
  if (const int error = pthread_create(&id, nullptr, &ThreadEntry::Start, this); error != 0)
    throw std::system_error(error, std::generic_category(), "pthread_create");
}

void Thread::Wait() {
  if (const int error = pthread_join(id, nullptr); error != 0)
    throw std::system_error(error, std::generic_category(), "pthread_join");
}

} // namespace zib::platform
