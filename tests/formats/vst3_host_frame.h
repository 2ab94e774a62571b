/*
 * Keeps two maps, one from event handlers to descriptors and one from timer handlers to their
 * period and next due time. The register and unregister calls change the maps, and Pump reads them
 * afresh on each pass, so a callback may add or drop entries while the loop runs. No callback runs
 * between calls to Pump. The frame doesn't count references, so whoever creates it must keep it
 * alive as long as a view uses it.
 */
#pragma once
// A VST3 host's frame with its Linux run loop: the view registers its descriptor and timers
// here, and Pump runs them on the calling thread as a host's main loop would.
#include <poll.h>

#include <chrono>
#include <map>
#include <vector>

#include "framework/vst3/vst3_plug_view.h"

namespace zib::test {

class HostFrame final : public vst3::IPlugFrame, public vst3::linux_host::IRunLoop {
public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    using namespace vst3;
    if (FUnknown::iid.Matches(iid) || IPlugFrame::iid.Matches(iid)) {
      *obj = static_cast<IPlugFrame*>(this);
      return kResultOk;
    }
    if (offerRunLoop && linux_host::IRunLoop::iid.Matches(iid)) {
      *obj = static_cast<linux_host::IRunLoop*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  vst3::uint32 addRef() override { return 1; }
  vst3::uint32 release() override { return 1; }
  vst3::tresult resizeView(vst3::IPlugView*, vst3::ViewRect*) override { return vst3::kResultOk; }

  vst3::tresult registerEventHandler(vst3::linux_host::IEventHandler* handler,
                                     vst3::linux_host::FileDescriptor fd) override {
    handlers[handler] = fd;
    return vst3::kResultOk;
  }
  vst3::tresult unregisterEventHandler(vst3::linux_host::IEventHandler* handler) override {
    return handlers.erase(handler) ? vst3::kResultOk : vst3::kInvalidArgument;
  }
  vst3::tresult registerTimer(vst3::linux_host::ITimerHandler* handler,
                              vst3::linux_host::TimerInterval ms) override {
    // A new timer is due at once, so the next pass of Pump fires it without waiting a period.
    timers[handler] = Timer{std::chrono::milliseconds(ms), std::chrono::steady_clock::now()};
    return vst3::kResultOk;
  }
  vst3::tresult unregisterTimer(vst3::linux_host::ITimerHandler* handler) override {
    return timers.erase(handler) ? vst3::kResultOk : vst3::kInvalidArgument;
  }

  // Runs the loop for `duration`: readable descriptors, then due timers.
  void Pump(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    // The test at the end gives even a zero duration one full pass.
    do {
      std::vector<pollfd> polled;
      std::vector<vst3::linux_host::IEventHandler*> owners;
      for (const auto& [handler, fd] : handlers) {
        polled.push_back(pollfd{fd, POLLIN, 0});
        owners.push_back(handler);
      }
      // With no descriptors this is a plain 5 ms sleep, which keeps the loop from spinning.
      poll(polled.data(), polled.size(), 5);
      for (size_t i = 0; i < polled.size(); ++i) {
        // An earlier callback in this pass may have unregistered this handler, so the map is asked
        // again.
        if (polled[i].revents && handlers.count(owners[i]))
          owners[i]->onFDIsSet(polled[i].fd);
      }
      const auto now = std::chrono::steady_clock::now();
      std::vector<vst3::linux_host::ITimerHandler*> due;
      for (auto& [handler, timer] : timers) {
        if (now >= timer.due) {
          // Counting from now drops missed periods instead of firing a burst to catch up.
          timer.due = now + timer.period;
          due.push_back(handler);
        }
      }
      for (auto* handler : due)
        handler->onTimer();
    } while (std::chrono::steady_clock::now() < end);
  }

  struct Timer {
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point due;
  };
  // Set to false, it makes queryInterface refuse IRunLoop.
  bool offerRunLoop = true;
  std::map<vst3::linux_host::IEventHandler*, int> handlers;
  std::map<vst3::linux_host::ITimerHandler*, Timer> timers;
};

} // namespace zib::test
