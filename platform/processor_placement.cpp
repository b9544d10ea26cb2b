/*
 * Moves threads between processors through affinity masks. A placement records the calling
 * thread's allowed processors as its home, KeepBesideCaller narrows another thread to the caller's
 * current processor, and ReturnHome widens the calling thread back to its home.
 * StartAwayFromCaller combines these: it starts the thread, then moves it off the maker's
 * processor. A promise makes the new thread wait until that move is settled, and tells it whether
 * it must return home before running its body.
 */
#include "platform/processor_placement.h"

#include <future>
#include <utility>

namespace vx::platform {

std::optional<ProcessorPlacement> ProcessorPlacement::OfThisThread() {
  ProcessorPlacement placement;
  CPU_ZERO(&placement.home_);
  if (pthread_getaffinity_np(pthread_self(), sizeof placement.home_, &placement.home_) != 0)
    return std::nullopt;
  return placement;
}

bool ProcessorPlacement::KeepBesideCaller(pthread_t handle) {
  const int here = sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(here, &one);
  return pthread_setaffinity_np(handle, sizeof one, &one) == 0;
}

void ProcessorPlacement::ReturnHome() const {
  pthread_setaffinity_np(pthread_self(), sizeof home_, &home_);
}

bool ProcessorPlacement::LeaveProcessorsToOthers() {
  const sched_param parameters{};
  return pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters) == 0;
}

std::thread ProcessorPlacement::StartAwayFromCaller(std::function<void()> body) {
  const std::optional<ProcessorPlacement> home = OfThisThread();
  std::promise<bool> placed;
  std::thread thread([home, body = std::move(body), placed = placed.get_future()]() mutable {
    // Until its maker has moved it, the thread would only take its maker's turn; once moved it
    // goes home, which lets it stay where it now runs.
    if (placed.get() && home) home->ReturnHome();
    body();
  });
  bool moved = false;
  const int here = sched_getcpu();
  // The maker's processor is cleared only when it lies in the home set. A home of that one
  // processor leaves nothing elsewhere, so the thread is not moved and, told false, never calls
  // ReturnHome, its mask being unchanged.
  if (home && here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &home->home_)) {
    cpu_set_t elsewhere = home->home_;
    CPU_CLR(here, &elsewhere);
    moved = CPU_COUNT(&elsewhere) > 0 &&
            pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere) == 0;
  }
  placed.set_value(moved);
  return thread;
}

}  // namespace vx::platform
