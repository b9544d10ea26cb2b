#include "platform/idle_class_job.h"

#include <utility>

#include "platform/processor_placement.h"

namespace vx::platform {

IdleClassJob::IdleClassJob(std::function<void()> job)
    : thread_(ProcessorPlacement::StartAwayFromCaller([this, job = std::move(job)] {
        ProcessorPlacement::LeaveProcessorsToOthers();
        job();
        std::lock_guard lock(mutex_);
        done_ = true;
        ended_.notify_all();
      })) {}

bool IdleClassJob::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

bool IdleClassJob::Await(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (done_) return true;
  // The caller sleeps on this processor until the job has ended, which leaves it to the job.
  if (thread_.joinable()) ProcessorPlacement::KeepBesideCaller(thread_.native_handle());
  return ended_.wait_for(lock, limit, [this] { return done_; });
}

void IdleClassJob::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace vx::platform
