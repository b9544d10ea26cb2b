// A job done ahead on a thread of its own in the system's idle class, for a thread that will
// need it done later.
//
// In the idle class the job gives its processor to whatever else is woken there, so it never
// holds up the threads it runs beside. The other side of that: on a busy machine it may be left
// on a processor beside a thread that never sleeps, and get almost nothing of it. When its maker
// then needs the job done, Await brings the job's thread onto the maker's own processor, where it
// runs while the maker waits, rather than the maker doing the whole job again beside it.
//
// The thread starts away from its maker's processor (ProcessorPlacement::StartAwayFromCaller)
// and enters the idle class before the job begins; there is no way back to the ordinary class
// for a program without privileges, so the thread ends with the job.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vx::platform {

class IdleClassJob {
 public:
  explicit IdleClassJob(std::function<void()> job);
  ~IdleClassJob() { Join(); }
  IdleClassJob(const IdleClassJob&) = delete;
  IdleClassJob& operator=(const IdleClassJob&) = delete;

  // Whether the job has ended.
  bool Done() const;
  // Brings the job's thread onto the caller's processor, where it stays until it ends, and
  // waits until the job has ended or `limit` has passed; answers whether it has ended.
  bool Await(std::chrono::milliseconds limit);
  // Waits for the job to end, wherever it runs.
  void Join();

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;  // last: it starts once the members it signals through exist
};

}  // namespace vx::platform
