// One runtime thread's queue of pending events, filled from any thread and emptied by its owner.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace vx {

// An event on its way to a window. Events a front end sends for user input also carry the new
// screen contents, which the owning thread applies to the control before the program sees them.
struct Event {
  int number = 0;
  int control = 0;  // control number; 0 for window events
  int window = 0;   // window id; 0 means the thread's current (topmost) window
  int keycode = 0;
  bool from_user = false;  // text and choice below are a screen change to apply
  std::string text;        // new contents of an entry, spin, text or combo
  long choice = 0;         // new choice: check 1/0, radio, drop-list item, list row, tab
  long tag = 0;            // a front end's number for the event, reported back when taken
};

class EventQueue {
 public:
  using Clock = std::chrono::steady_clock;

  void Push(Event event);
  std::optional<Event> TryPop();
  // Waits (without the runtime lock, which the caller must hold) for an event until deadline.
  // A wait that ends at its deadline costs one system call (platform/wake_word.h).
  std::optional<Event> Wait(Clock::time_point deadline);
  bool Pending(int number, int window) const;
  void Clear();

 private:
  // Moves whenever an event comes (under mutex_); the owner sleeps on it.
  void Ring();

  mutable std::mutex mutex_;
  std::atomic<std::uint32_t> bell_{0};
  std::atomic<int> sleepers_{0};  // owners asleep on bell_ (or about to be)
  std::deque<Event> events_;
};

}  // namespace vx
