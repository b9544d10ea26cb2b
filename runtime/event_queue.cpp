#include "runtime/event_queue.h"

#include <algorithm>

#include "platform/wake_word.h"
#include "runtime/threads.h"

namespace vx {

void EventQueue::Ring() {
  // The sleeper counted itself under the lock before it let go of it, so a sleeper that read
  // the bell before this event is seen here and woken.
  if (sleepers_.load() > 0) platform::WakeWordWaiters(bell_);
}

void EventQueue::Push(Event event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    bell_.fetch_add(1);
  }
  Ring();
}

std::optional<Event> EventQueue::TryPop() {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  Event e = std::move(events_.front());
  events_.pop_front();
  return e;
}

std::optional<Event> EventQueue::Wait(Clock::time_point deadline) {
  // The runtime lock goes first and comes back last, so the queue's own lock is never held
  // while waiting for the runtime lock.
  RuntimeUnlocked unlocked;
  ReadySpareThread();
  for (;;) {
    std::uint32_t seen = 0;
    {
      std::lock_guard lock(mutex_);
      if (!events_.empty()) {
        Event e = std::move(events_.front());
        events_.pop_front();
        return e;
      }
      seen = bell_.load();
      sleepers_.fetch_add(1);
    }
    const bool before_deadline = platform::WaitOnWord(bell_, seen, deadline);
    sleepers_.fetch_sub(1);
    if (!before_deadline) {
      // The deadline has passed: an event that came meanwhile is still taken.
      return TryPop();
    }
  }
}

bool EventQueue::Pending(int number, int window) const {
  std::lock_guard lock(mutex_);
  return std::any_of(events_.begin(), events_.end(),
                     [&](const Event& e) { return e.number == number && e.window == window; });
}

void EventQueue::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace vx
