#pragma once
// zib::platform::Thread: one joinable thread that runs a plain function on a context pointer.
// On Linux it keeps what it starts in the object itself, where std::thread allocates a record
// that the new thread frees on its way out: a thread's first free sets up a heap of its own (a
// 64 MB reservation and three more system calls), so a thread that never allocates (a game
// thread stopped before its first frame, an update thread stopped in its first wait) ends
// without one. On Windows it is std::thread. Thread: Start and Join by the owner's thread; the
// body runs on the new thread.
#ifdef _WIN32
#include <thread>
#else
#include <pthread.h>
#endif

namespace zib::platform {

class Thread {
public:
  using Body = void (*)(void* context);

  Thread() = default;
  // Joins a thread still running, so an owner that forgot cannot leave it behind.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts body(context) on a new thread with the system's default stack. The body must not
  // throw. Raises std::system_error when the thread cannot be created or one is still
  // running.
  void Start(Body body, void* context);
  bool Joinable() const { return started; }
  // Waits for the body to return; afterwards the thread is not joinable.
  void Join();

private:
  friend struct ThreadEntry; // the Linux start routine, which calls body(context)

  // The system's half of Start and Join, one per system; the checks around them are shared.
  void Launch();
  void Wait();

  Body body = nullptr;
  void* context = nullptr;
  bool started = false;
#ifdef _WIN32
  std::thread thread; // what the C++ runtime makes of a Windows thread, as before
#else
  pthread_t id{};
#endif
};

} // namespace zib::platform
