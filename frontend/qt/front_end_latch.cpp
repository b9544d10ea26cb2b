/*
 * Wait holds each call under the mutex until Open stores a front end; Open then wakes every waiter
 * after releasing the lock.
 */
#include "frontend/qt/front_end_latch.h"

namespace vx::qt {

FrontEnd* FrontEndLatch::Wait() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this] { return front_end_ != nullptr; });
  return front_end_;
}

void FrontEndLatch::Announce(const ModelMessage& message) { Wait()->Announce(message); }

void FrontEndLatch::Ask(std::shared_ptr<Request> request) { Wait()->Ask(std::move(request)); }

void FrontEndLatch::Open(FrontEnd* front_end) {
  {
    std::lock_guard lock(mutex_);
    // A later Open leaves the first front end in place.
    if (front_end_) return;
    front_end_ = front_end;
  }
  opened_.notify_all();
}

}  // namespace vx::qt
