// For tests of where threads run: the calling thread's processors, and a scope that keeps the
// calling thread on some of them.
#pragma once

#include <pthread.h>
#include <sched.h>

namespace vx::test {

inline cpu_set_t AffinityOfThisThread() {
  cpu_set_t set;
  CPU_ZERO(&set);
  pthread_getaffinity_np(pthread_self(), sizeof set, &set);
  return set;
}

// Keeps the calling thread on `allowed` until it goes, then gives it back its own processors.
class Confined {
 public:
  explicit Confined(const cpu_set_t& allowed) : own_(AffinityOfThisThread()) {
    ok_ = pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed) == 0;
  }
  ~Confined() { pthread_setaffinity_np(pthread_self(), sizeof own_, &own_); }
  Confined(const Confined&) = delete;
  Confined& operator=(const Confined&) = delete;
  bool ok() const { return ok_; }

 private:
  cpu_set_t own_;
  bool ok_ = false;
};

}  // namespace vx::test
