#include "runtime/awaited_once.h"

#include "runtime/threads.h"

namespace vx {

void AwaitedOnce::Expect() {
  std::lock_guard l(mutex_);
  pending_ = true;
  given_up_ = false;
}

void AwaitedOnce::Done() {
  {
    std::lock_guard l(mutex_);
    pending_ = false;
    given_up_ = false;
  }
  done_.notify_all();
}

bool AwaitedOnce::Wait(std::chrono::milliseconds limit) {
  {
    std::lock_guard l(mutex_);
    if (!pending_) return true;
    if (given_up_) return false;
  }
  // Declared first, so that this object's lock is let go before the runtime lock is taken back.
  const RuntimeUnlocked unlocked;
  std::unique_lock l(mutex_);
  if (done_.wait_for(l, limit, [this] { return !pending_; })) return true;
  given_up_ = true;
  return false;
}

}  // namespace vx
