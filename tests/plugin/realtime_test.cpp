// Proves that the audio path allocates nothing and takes no lock: this program replaces the
// allocator and the lock functions, and counts every call made while a block is running on
// the calling thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "plugin/zib_plugin.h"
#include "tests/support/temp_data_home.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

thread_local bool inAudioBlock = false;
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void NoteAllocation() {
  if (inAudioBlock)
    allocations.fetch_add(1);
}

void NoteLock() {
  if (inAudioBlock)
    locks.fetch_add(1);
}

template <typename F> F Next(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using CondFn = int (*)(pthread_cond_t*, pthread_mutex_t*);

// The real functions, looked up on first use: other libraries' static initialisers may lock
// before this file's have run. Two threads looking up at once store the same value.
template <typename F> F Real(std::atomic<F>& slot, const char* name) {
  F f = slot.load(std::memory_order_relaxed);
  if (!f) {
    f = Next<F>(name);
    slot.store(f, std::memory_order_relaxed);
  }
  return f;
}
std::atomic<MutexFn> realMutexLock{nullptr};
std::atomic<MutexFn> realMutexTrylock{nullptr};
std::atomic<RwFn> realRdlock{nullptr};
std::atomic<RwFn> realWrlock{nullptr};
std::atomic<CondFn> realCondWait{nullptr};

struct AudioBlockScope {
  AudioBlockScope() { inAudioBlock = true; }
  ~AudioBlockScope() { inAudioBlock = false; }
};

} // namespace

extern "C" {
void* malloc(size_t n) {
  NoteAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  NoteAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  NoteAllocation();
  return __libc_realloc(p, n);
}
void free(void* p) {
  if (p)
    NoteAllocation();
  __libc_free(p);
}
int pthread_mutex_lock(pthread_mutex_t* m) {
  NoteLock();
  return Real(realMutexLock, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
  NoteLock();
  return Real(realMutexTrylock, "pthread_mutex_trylock")(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  NoteLock();
  return Real(realRdlock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  NoteLock();
  return Real(realWrlock, "pthread_rwlock_wrlock")(l);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  NoteLock();
  return Real(realCondWait, "pthread_cond_wait")(c, m);
}
}

void* operator new(size_t n) {
  NoteAllocation();
  if (void* p = __libc_malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p)
    NoteAllocation();
  __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

TEST(RealTimeTest, TheInterpositionSeesAllocationsAndLocks) {
  std::mutex m;
  {
    AudioBlockScope scope;
    auto* p = new std::vector<int>(100);
    delete p;
    std::lock_guard<std::mutex> lock(m);
  }
  EXPECT_GE(allocations.exchange(0), 3);
  EXPECT_GE(locks.exchange(0), 1);
}

TEST(RealTimeTest, ProcessBlockAllocatesNothingAndTakesNoLock) {
  zib::test::TempDataHome home;
  std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
  plug->Reset(48000.0);
  std::vector<double> left(4096), right(4096), outL(4096), outR(4096);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<double>(i % 100) / 100.0;
    right[i] = -left[i];
  }
  double* ins[] = {left.data(), right.data()};
  double* outs[] = {outL.data(), outR.data()};
  std::vector<float> fl(4096, 0.5f), fr(4096, -0.5f);
  float* fbufs[] = {fl.data(), fr.data()};
  allocations = 0;
  locks = 0;
  {
    AudioBlockScope scope;
    for (int frames : {1, 64, 512, 4096}) {
      plug->ProcessDouble(ins, 2, outs, 2, frames);     // stereo
      plug->ProcessDouble(ins, 1, outs, 2, frames);     // mono to two outputs
      plug->ProcessDouble(ins, 2, ins, 2, frames);      // in place
      plug->ProcessDouble(nullptr, 0, outs, 2, frames); // no inputs
      plug->ProcessFloat(fbufs, 2, fbufs, 2, frames);   // a 32-bit host
    }
    plug->Reset(44100.0);
    plug->SetTransportState({true, false});
    plug->ProcessDouble(ins, 2, outs, 2, 4096);
  }
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
  EXPECT_GT(plug->GetTap().writeIndex.load(), 0u);
}
