#pragma once
// Test helper: waits for an event without asserting how long it takes.
#include <chrono>
#include <thread>

namespace zib::test {

// Polls condition() every `poll` until it holds or `timeout` has passed; the limit is only there
// to end a broken test. False when it never held.
template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(60),
             std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (condition())
      return true;
    std::this_thread::sleep_for(poll);
  }
  return condition();
}

} // namespace zib::test
