// A thread started away from its maker: it first runs on another processor than the one its
// maker ran on, then may run wherever its maker may; a maker with one processor still gets its
// thread, on that processor. A thread that leaves the processors to others is in the idle class,
// and only it.
#include "platform/processor_placement.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <vector>

#include "tests/platform/confined_thread.h"

namespace vx::platform {
namespace {

using vx::test::AffinityOfThisThread;
using vx::test::Confined;

// The first two processors this thread may use, as a set; empty when it has only one.
cpu_set_t TwoProcessors() {
  const cpu_set_t own = AffinityOfThisThread();
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
    if (CPU_ISSET(cpu, &own)) CPU_SET(cpu, &two);
  }
  if (CPU_COUNT(&two) < 2) CPU_ZERO(&two);
  return two;
}

TEST(ProcessorPlacement, AThreadStartedAwayFirstRunsOnAnotherProcessorThenWhereverItsMakerMay) {
  const cpu_set_t two = TwoProcessors();
  if (CPU_COUNT(&two) == 0) GTEST_SKIP() << "one processor only";
  const Confined confined(two);
  ASSERT_TRUE(confined.ok());
  // The maker stays on one processor over the start most times; those starts are the ones
  // checked. Fifty give the system every chance to queue the thread where its maker is.
  int checked = 0;
  for (int round = 0; round < 50; ++round) {
    int started_on = -1;
    cpu_set_t allowed_then;
    CPU_ZERO(&allowed_then);
    const int before = sched_getcpu();
    std::thread thread = ProcessorPlacement::StartAwayFromCaller([&] {
      started_on = sched_getcpu();
      allowed_then = AffinityOfThisThread();
    });
    const int after = sched_getcpu();
    thread.join();
    EXPECT_TRUE(CPU_EQUAL(&allowed_then, &two)) << "round " << round;
    if (before != after) continue;
    ++checked;
    EXPECT_NE(started_on, before) << "round " << round;
    EXPECT_TRUE(CPU_ISSET(started_on, &two)) << "round " << round;
  }
  EXPECT_GT(checked, 0);
}

TEST(ProcessorPlacement, AMakerWithOneProcessorStillGetsItsThreadThere) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  const Confined confined(one);
  ASSERT_TRUE(confined.ok());
  std::vector<int> ran_on;
  std::thread thread = ProcessorPlacement::StartAwayFromCaller([&] {
    ran_on.push_back(sched_getcpu());
    cpu_set_t allowed = AffinityOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&allowed, &one));
  });
  thread.join();
  ASSERT_EQ(ran_on.size(), 1u);
  EXPECT_TRUE(CPU_ISSET(ran_on[0], &one));
}

TEST(ProcessorPlacement, AThreadLeavingProcessorsToOthersIsInTheIdleClassAndOnlyIt) {
  int policy = -1;
  bool left = false;
  std::thread thread([&] {
    left = ProcessorPlacement::LeaveProcessorsToOthers();
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
  });
  thread.join();
  EXPECT_TRUE(left);
  EXPECT_EQ(policy, SCHED_IDLE);
  int own = -1;
  sched_param parameters{};
  pthread_getschedparam(pthread_self(), &own, &parameters);
  EXPECT_EQ(own, SCHED_OTHER);
}

}  // namespace
}  // namespace vx::platform
