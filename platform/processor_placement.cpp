#include "platform/processor_placement.h"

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

}  // namespace vx::platform
