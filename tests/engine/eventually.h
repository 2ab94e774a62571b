#pragma once
// Waiting for an event in a test without asserting how long it takes.
#include <chrono>
#include <thread>

// Polls done() until it holds or a minute has passed; false when it never held.
template <typename Done> bool Eventually(Done done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
