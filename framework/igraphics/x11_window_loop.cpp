// The window's loop: rounds on input, on the context's wake signal and at the controls'
// deadlines, never on a fixed tick. Thread: UI.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "framework/igraphics/x11_window.h"

namespace iplug::igraphics {

int X11Window::GetWaitFd() {
  if (waitFd >= 0 || !display || !graphics)
    return waitFd;
  waitFd = epoll_create1(EPOLL_CLOEXEC);
  timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (waitFd < 0 || timerFd < 0) {
    CloseWaitSet();
    return -1;
  }
  armed = -1;
  for (const int fd : {ConnectionNumber(display), graphics->GetWakeSignal().Handle(), timerFd}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(waitFd, EPOLL_CTL_ADD, fd, &event) != 0) {
      CloseWaitSet();
      return -1;
    }
  }
  // The first round paints the window: it is due at once.
  graphics->GetWakeSignal().Notify();
  return waitFd;
}

void X11Window::CloseWaitSet() {
  if (waitFd >= 0)
    close(waitFd);
  if (timerFd >= 0)
    close(timerFd);
  waitFd = timerFd = -1;
  armed = -1;
}

void X11Window::ArmTimer(int64_t deadline) {
  if (timerFd < 0 || deadline == armed)
    return;
  itimerspec spec{};
  if (deadline != IControl::NoDeadline) {
    // The steady clock is CLOCK_MONOTONIC; a deadline already past fires at once (0 would disarm).
    const int64_t at = std::max<int64_t>(deadline, 1);
    spec.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
  }
  if (timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &spec, nullptr) == 0)
    armed = deadline;
}

namespace {
// What woke a round: the connection, the wake signal, the timer.
constexpr unsigned ReadyConnection = 1, ReadyWake = 2, ReadyTimer = 4, ReadyUnknown = 7;
} // namespace

unsigned X11Window::ReadyNow(int timeoutMs) {
  if (waitFd < 0)
    return ReadyUnknown;
  epoll_event events[3];
  const int n = epoll_wait(waitFd, events, 3, timeoutMs);
  if (n < 0)
    return ReadyUnknown;
  unsigned ready = 0;
  for (int i = 0; i < n; ++i) {
    const int fd = events[i].data.fd;
    ready |= fd == timerFd ? ReadyTimer : fd == ConnectionNumber(display) ? ReadyConnection : ReadyWake;
  }
  return ready;
}

void X11Window::Dispatch(const IdleFunc& onIdle) { ArmTimer(Round(ReadyNow(0), onIdle)); }

int64_t X11Window::Round(unsigned ready, const IdleFunc& onIdle) {
  if (!display || !window || !graphics)
    return IControl::NoDeadline;
  ++counts.rounds;
  // Only what is ready is read: an idle round costs its wait, the timer and little else.
  if (timerFd >= 0 && (ready & ReadyTimer)) {
    uint64_t expirations = 0;
    if (read(timerFd, &expirations, sizeof expirations) > 0)
      armed = -1; // fired: a one-shot is disarmed now
  }
  // Taken before the repaint: a frame published while painting wakes the next round.
  if (ready & ReadyWake)
    graphics->GetWakeSignal().Clear();
  // Xlib's own queue, read without a lock: the connection is this thread's alone.
  bool events = (ready & ReadyConnection) || XQLength(display) > 0;
  for (;;) {
    if (events)
      PumpEvents();
    if (!display || !window || !graphics)
      return IControl::NoDeadline;
    Tick();
    // Sending (or an error trap's sync) may have read events off the socket into Xlib's queue,
    // where no wait sees them.
    events = XQLength(display) > 0;
    if (!events)
      break;
  }
  int64_t due = IControl::NoDeadline;
  if (onIdle)
    due = onIdle();
  return graphics ? std::min(due, graphics->NextDirtyTime()) : due;
}

void X11Window::RunUntilClosed(const IdleFunc& onIdle, const std::atomic<bool>* stop) {
  const auto stopped = [&] { return !display || !window || closeRequested || (stop && stop->load()); };
  const int fd = GetWaitFd();
  unsigned ready = ReadyUnknown; // the first round looks at everything
  while (!stopped()) {
    const int64_t deadline = Round(ready, onIdle);
    if (stopped())
      break;
    if (fd >= 0) {
      // Its own loop waits with a timeout rather than the timer, which a host's loop needs:
      // two calls fewer per round. Whole milliseconds, rounded up, so never early.
      int timeout = -1;
      if (deadline != IControl::NoDeadline) {
        const int64_t left = deadline - SteadyNowNs();
        timeout =
            left <= 0 ? 0 : static_cast<int>(std::min<int64_t>((left + 999'999) / 1'000'000, 86'400'000));
      }
      ready = ReadyNow(timeout);
      continue;
    }
    // Without a wait set (the system refused one) the connection is looked at every 16 ms.
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    if (poll(&wait, 1, 16) < 0 && errno != EINTR)
      break;
    ready = ReadyUnknown;
  }
}

} // namespace iplug::igraphics
