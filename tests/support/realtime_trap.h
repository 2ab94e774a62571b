#pragma once
// Test support: replaces the allocator and the lock functions of the program that includes it,
// and counts every call made while an AudioBlockScope is open on the calling thread. Include
// it in exactly one source file of a test program; sanitizer builds own these functions
// themselves, so such programs are built without a sanitizer.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace zib::test::realtime {

inline thread_local bool inAudioBlock = false;
inline std::atomic<int> allocations{0};
inline std::atomic<int> locks{0};

inline void NoteAllocation() {
  if (inAudioBlock)
    allocations.fetch_add(1);
}

inline void NoteLock() {
  if (inAudioBlock)
    locks.fetch_add(1);
}

using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using CondFn = int (*)(pthread_cond_t*, pthread_mutex_t*);

// The real function behind an interposed one, looked up on first use: shared libraries call
// the lock functions from their initialisers, before this program's own initialisers run.
template <typename F> F Real(std::atomic<F>& slot, const char* name) {
  F f = slot.load(std::memory_order_relaxed);
  if (!f) {
    f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    slot.store(f, std::memory_order_relaxed);
  }
  return f;
}
inline std::atomic<MutexFn> realMutexLock{nullptr};
inline std::atomic<MutexFn> realMutexTrylock{nullptr};
inline std::atomic<RwFn> realRdlock{nullptr};
inline std::atomic<RwFn> realWrlock{nullptr};
inline std::atomic<CondFn> realCondWait{nullptr};

struct AudioBlockScope {
  AudioBlockScope() { inAudioBlock = true; }
  ~AudioBlockScope() { inAudioBlock = false; }
};

} // namespace zib::test::realtime

extern "C" {
void* malloc(size_t n) {
  zib::test::realtime::NoteAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  zib::test::realtime::NoteAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  zib::test::realtime::NoteAllocation();
  return __libc_realloc(p, n);
}
void free(void* p) {
  if (p)
    zib::test::realtime::NoteAllocation();
  __libc_free(p);
}
int pthread_mutex_lock(pthread_mutex_t* m) {
  zib::test::realtime::NoteLock();
  return zib::test::realtime::Real(zib::test::realtime::realMutexLock, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
  zib::test::realtime::NoteLock();
  return zib::test::realtime::Real(zib::test::realtime::realMutexTrylock, "pthread_mutex_trylock")(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  zib::test::realtime::NoteLock();
  return zib::test::realtime::Real(zib::test::realtime::realRdlock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  zib::test::realtime::NoteLock();
  return zib::test::realtime::Real(zib::test::realtime::realWrlock, "pthread_rwlock_wrlock")(l);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  zib::test::realtime::NoteLock();
  return zib::test::realtime::Real(zib::test::realtime::realCondWait, "pthread_cond_wait")(c, m);
}
}

void* operator new(size_t n) {
  zib::test::realtime::NoteAllocation();
  if (void* p = __libc_malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p)
    zib::test::realtime::NoteAllocation();
  __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
