// Something that happens once, some moments after it is announced, that other threads may wait
// for a while: pending from Expect() until Done(). A wait that runs out gives up on it, and later
// waits then answer at once, so that a happening that never comes costs one wait, not one per
// caller, until it is expected again. Waiting lets go of the runtime lock meanwhile, so that
// the thread bringing it about may need that lock and other runtime threads go on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vx {

class AwaitedOnce {
 public:
  void Expect();
  void Done();
  // True once it has happened, or when it was never expected; false when `limit` ran out, or an
  // earlier wait did.
  bool Wait(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool pending_ = false;
  bool given_up_ = false;
};

}  // namespace vx
