// Where a thread about to be woken runs: beside the thread that wakes it. And where a new thread
// starts: away from the thread that makes it.
//
// A parked thread woken by another is put by the system on an idle processor when there is
// one, and an idle processor takes tens of microseconds to come out of its sleep (more on a
// virtual machine), though the woken thread could not have run at once anyway when it waits
// for a lock its waker holds until it next sleeps. Kept on the waker's processor for that
// moment, it is switched in as the waker sleeps, with the waker's caches warm. Once it runs it
// goes back to every processor it was allowed, so the system spreads the work as before.
//
// A new thread, though, is work beside its maker's, not after it: the system often queues it on
// its maker's processor, where the two then take turns (each losing milliseconds) until the
// system next spreads its work, while other processors stand idle. StartAwayFromCaller puts it
// on another processor first; it too then goes back to every processor it was allowed.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <functional>
#include <optional>
#include <thread>

namespace vx::platform {

class ProcessorPlacement {
 public:
  // The processors the calling thread may run on now, its home; none when the system cannot
  // tell.
  static std::optional<ProcessorPlacement> OfThisThread();

  // Keeps the thread `handle` on the processor the caller runs on: one parked and about to be
  // woken, or one the caller is about to wait for there; false when the system cannot tell that
  // processor or refuses the placement.
  static bool KeepBesideCaller(pthread_t handle);

  // Lets the calling thread run on its home processors again.
  void ReturnHome() const;

  // Lets the calling thread run only on processors no other thread wants (the system's idle
  // class): whatever else is woken takes the processor from it at once. There is no way back
  // for a program without privileges: for threads that end once their one job is done. False
  // when the system refuses.
  static bool LeaveProcessorsToOthers();

  // Starts `body` on a new thread that first runs on another processor than the caller's (when
  // the caller may use another), then anywhere the caller may run.
  static std::thread StartAwayFromCaller(std::function<void()> body);

 private:
  cpu_set_t home_{};
};

}  // namespace vx::platform
