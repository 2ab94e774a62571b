#pragma once
// Test helper: polls a condition every 20 ms until it holds or the time-out passes.
#include <chrono>
#include <thread>

namespace zib::test {

template <typename F>
bool WaitFor(F condition, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

} // namespace zib::test
