// A job done ahead in the idle class: it runs there, its end is seen by Done and Await, Await
// gives up once its time has passed on a job that is still held, and a waiter brings the job's
// thread onto its own processor, where the job then ends, even from a processor that a thread
// which never sleeps keeps from it.
#include "platform/idle_class_job.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/platform/confined_thread.h"

namespace vx::platform {
namespace {

using vx::test::AffinityOfThisThread;
using vx::test::Confined;

using std::chrono::milliseconds;

cpu_set_t Only(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return one;
}

// Another processor this thread may use than `cpu`; -1 when there is none.
int AnotherProcessorThan(int cpu) {
  const cpu_set_t own = AffinityOfThisThread();
  for (int other = 0; other < CPU_SETSIZE; ++other) {
    if (other != cpu && CPU_ISSET(other, &own)) return other;
  }
  return -1;
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST(IdleClassJob, RunsInTheIdleClassAndItsEndIsSeen) {
  int policy = -1;
  IdleClassJob job([&] {
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
  });
  EXPECT_TRUE(job.Await(milliseconds(10000)));
  EXPECT_TRUE(job.Done());
  EXPECT_EQ(policy, SCHED_IDLE);
  EXPECT_TRUE(job.Await(milliseconds(0)));  // an ended job is not waited for
}

TEST(IdleClassJob, AwaitGivesUpOnAJobStillHeldOnceItsTimeHasPassed) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  IdleClassJob job([released] { released.wait(); });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(job.Await(milliseconds(50)));
  EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(50));
  EXPECT_FALSE(job.Done());
  release.set_value();
  job.Join();
  EXPECT_TRUE(job.Done());
}

// The job's processor is kept by an ordinary thread that never sleeps, beside which the idle
// class gets a few thousandths of it: brought onto the waiter's processor, the job is done there,
// long before its share beside that thread would have done it (some seven seconds).
TEST(IdleClassJob, AWaiterBringsTheJobOntoItsOwnProcessorWhereItEnds) {
  const int here = sched_getcpu();
  const int there = AnotherProcessorThan(here);
  if (here < 0 || there < 0) GTEST_SKIP() << "one processor only";
  const Confined confined(Only(here));
  ASSERT_TRUE(confined.ok());

  std::promise<void> on_there, go;
  std::shared_future<void> gone = go.get_future().share();
  int ended_on = -1;
  cpu_set_t allowed_at_end;
  CPU_ZERO(&allowed_at_end);
  IdleClassJob job([&, there, gone] {
    const cpu_set_t there_only = Only(there);
    pthread_setaffinity_np(pthread_self(), sizeof there_only, &there_only);
    on_there.set_value();
    gone.wait();  // woken beside the keeper
    const double start = ThreadCpuMs();
    while (ThreadCpuMs() - start < 20) {
    }
    ended_on = sched_getcpu();
    allowed_at_end = AffinityOfThisThread();
  });
  on_there.get_future().wait();

  std::atomic<bool> keeping{false}, stop{false};
  std::thread keeper([&, there] {
    const cpu_set_t there_only = Only(there);
    pthread_setaffinity_np(pthread_self(), sizeof there_only, &there_only);
    keeping = true;
    while (!stop.load(std::memory_order_relaxed)) {
    }
  });
  while (!keeping) std::this_thread::yield();
  go.set_value();

  const bool ended = job.Await(milliseconds(3000));
  stop = true;
  keeper.join();
  job.Join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(ended_on, here);
  const cpu_set_t here_only = Only(here);
  EXPECT_TRUE(CPU_EQUAL(&allowed_at_end, &here_only));
}

}  // namespace
}  // namespace vx::platform
