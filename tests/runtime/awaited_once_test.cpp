#include "runtime/awaited_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/threads.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

TEST(AwaitedOnce, NothingExpectedIsNotWaitedFor) {
  AwaitedOnce once;
  EXPECT_TRUE(once.Wait(10s));
  once.Expect();
  once.Done();
  EXPECT_TRUE(once.Wait(10s));
}

// The waiting thread, a runtime thread, holds no runtime lock while it waits: the thread that
// brings the awaited thing about may need it.
TEST(AwaitedOnce, AWaiterSeesItHappenAndLetsTheRuntimeLockGoMeanwhile) {
  AwaitedOnce once;
  once.Expect();
  std::atomic<bool> waited{false}, seen{false};
  std::thread runtime([&] {
    RunProgram([&] {
      seen = once.Wait(10s);
      waited = true;
    });
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(waited);
  bool locked = false;
  std::thread other([&] { RunWithRuntimeLock([&] { locked = true; }); });
  other.join();
  EXPECT_TRUE(locked);
  once.Done();
  runtime.join();
  EXPECT_TRUE(seen);
}

// What does not come is waited for once: later waits answer at once, until it is expected anew.
TEST(AwaitedOnce, AWaitThatRunsOutGivesUpUntilItIsExpectedAgain) {
  AwaitedOnce once;
  once.Expect();
  EXPECT_FALSE(once.Wait(20ms));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(once.Wait(10s));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "given up, not waited for again";
  once.Expect();
  std::thread done([&] {
    std::this_thread::sleep_for(20ms);
    once.Done();
  });
  EXPECT_TRUE(once.Wait(10s)) << "expected anew: waited for again";
  done.join();
}

}  // namespace
}  // namespace vx
