#include "platform/thread.h"

#include <system_error>

namespace zib::platform {

struct ThreadEntry {
  static void* Start(void* thread) noexcept {
    const auto* self = static_cast<const Thread*>(thread);
    self->body(self->context);
    return nullptr;
  }
};

Thread::~Thread() {
  if (started)
    Join();
}

void Thread::Start(Body entry, void* with) {
  if (started)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "thread already started");
  body = entry;
  context = with;
  if (const int error = pthread_create(&id, nullptr, &ThreadEntry::Start, this); error != 0)
    throw std::system_error(error, std::generic_category(), "pthread_create");
  started = true;
}

void Thread::Join() {
  if (!started)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no thread to join");
  if (const int error = pthread_join(id, nullptr); error != 0)
    throw std::system_error(error, std::generic_category(), "pthread_join");
  started = false;
}

} // namespace zib::platform
