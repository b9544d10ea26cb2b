// Where a thread about to be woken runs: beside the thread that wakes it.
//
// A parked thread woken by another is put by the system on an idle processor when there is
// one, and an idle processor takes tens of microseconds to come out of its sleep (more on a
// virtual machine), though the woken thread could not have run at once anyway when it waits
// for a lock its waker holds until it next sleeps. Kept on the waker's processor for that
// moment, it is switched in as the waker sleeps, with the waker's caches warm. Once it runs it
// goes back to every processor it was allowed, so the system spreads the work as before.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <optional>

namespace vx::platform {

class ProcessorPlacement {
 public:
  // The processors the calling thread may run on now, its home; none when the system cannot
  // tell.
  static std::optional<ProcessorPlacement> OfThisThread();

  // Keeps the thread `handle` (parked, not yet woken) on the processor the caller runs on;
  // false when the system cannot tell that processor or refuses the placement.
  static bool KeepBesideCaller(pthread_t handle);

  // Lets the calling thread run on its home processors again.
  void ReturnHome() const;

 private:
  cpu_set_t home_{};
};

}  // namespace vx::platform
