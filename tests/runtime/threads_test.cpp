#include "runtime/threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/event_queue.h"
#include "runtime/events.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/front_end.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// The tasks (operating-system threads) of this process.
std::set<long> ProcessTasks() {
  std::set<long> tasks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    tasks.insert(std::stol(entry.path().filename().string()));
  return tasks;
}

// Once a thread has waited for events, the next START runs on a thread parked beforehand (woken,
// not made), which starts with fresh thread-local state; the parked thread ends with the run.
TEST(Threads, AStartedThreadIsWokenFromASparePrecededByNothing) {
  const std::size_t before = ProcessTasks().size();
  bool parked_before = true;
  int fresh = 0;
  RunProgram([&] {
    static thread_local int runs = 0;
    for (int i = 0; i < 3; ++i) {
      CurrentEventQueue()->Wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
      const std::set<long> tasks = ProcessTasks();
      std::atomic<long> tid{0};
      const long t = START([&] {
        if (++runs == 1) ++fresh;
        tid = gettid();
      });
      while (ThreadAlive(t)) YIELD();
      parked_before = parked_before && tasks.count(tid) > 0;
    }
  });
  EXPECT_TRUE(parked_before);
  EXPECT_EQ(fresh, 3);
  EXPECT_EQ(ProcessTasks().size(), before);
}

// The woken spare is kept on its starter's processor only until its first turn: the procedure
// runs with every processor the thread was allowed, also when the program was given only some.
TEST(Threads, AStartedThreadRunsOnEveryProcessorItsStarterMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<cpu_set_t> allowed{all};
  if (CPU_COUNT(&all) > 2) {
    // Two of the processors, as a program started under a narrowed set would have.
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
    }
    allowed.push_back(two);
  }
  for (const cpu_set_t& given : allowed) {
    std::optional<cpu_set_t> seen;
    // Threads inherit the set of the thread that makes them: the run's threads get `given`.
    std::thread run([&] {
      ASSERT_EQ(sched_setaffinity(0, sizeof given, &given), 0);
      RunProgram([&] {
        CurrentEventQueue()->Wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
        const long t = START([&] {
          cpu_set_t mine;
          if (sched_getaffinity(0, sizeof mine, &mine) == 0) seen = mine;
        });
        while (ThreadAlive(t)) YIELD();
      });
    });
    run.join();
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(CPU_EQUAL(&*seen, &given))
        << CPU_COUNT(&*seen) << " processors of " << CPU_COUNT(&given);
  }
}

// A thread that has handed its spare over makes none as it next waits (that would keep it busy
// while the woken thread waits for its processor): the new thread parks the next spare when it
// waits, so a second thread started meanwhile is woken too.
TEST(Threads, TheThreadAStartedThreadLeftRunningParksTheNextSpare) {
  bool parked_before = false;
  RunProgram([&] {
    const auto wait_a_moment = [] {
      CurrentEventQueue()->Wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    };
    wait_a_moment();
    const long waiting = START([] {
      CurrentEventQueue()->Wait(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    });
    YIELD();  // it runs until it waits
    wait_a_moment();
    const std::set<long> tasks = ProcessTasks();
    std::atomic<long> tid{0};
    const long t = START([&] { tid = gettid(); });
    while (ThreadAlive(t)) YIELD();
    parked_before = tasks.count(tid) > 0;
    PostEvent(waiting, Event{EVENT_User, 0, 0});
    while (ThreadAlive(waiting)) YIELD();
  });
  EXPECT_TRUE(parked_before);
}

// A thread's wait for its events ends at its deadline when none comes, not before; an event
// waiting already is taken at once, and one posted during the wait ends it then.
TEST(Threads, AWaitEndsAtItsDeadlineOrWithTheFirstEvent) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  RunProgram([] {
    EventQueue& queue = *CurrentEventQueue();
    auto start = steady_clock::now();
    EXPECT_FALSE(queue.Wait(start + milliseconds(50)).has_value());
    EXPECT_GE(steady_clock::now() - start, milliseconds(50));
    EXPECT_FALSE(queue.Wait(start).has_value());  // a deadline gone by

    queue.Push(Event{EVENT_User, 3, 0});
    const std::optional<Event> waiting = queue.Wait(steady_clock::now() + std::chrono::hours(1));
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->control, 3);

    const long me = THREAD();
    std::thread poster([me] {
      std::this_thread::sleep_for(milliseconds(30));
      PostEvent(me, Event{EVENT_User, 4, 0});
    });
    start = steady_clock::now();
    const std::optional<Event> posted = queue.Wait(start + std::chrono::hours(1));
    poster.join();
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->control, 4);
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(30));
  });
}

TEST(Threads, MainIsThreadOneAndNumbersAreNeverReused) {
  std::vector<long> seen;
  RunProgram([&] {
    seen.push_back(THREAD());
    for (int i = 0; i < 3; ++i) {
      seen.push_back(START([&] { seen.push_back(-THREAD()); }));
      YIELD();  // the new thread runs to its end before this one goes on
    }
  });
  EXPECT_EQ(seen, (std::vector<long>{1, 2, -2, 3, -3, 4, -4}));
  EXPECT_EQ(THREAD(), 0);  // not a runtime thread
}

TEST(Threads, APostedEventReachesTheOtherThreadsWindow) {
  std::vector<int> got;
  RunProgram([&] {
    const long main_thread = THREAD();
    START([&, main_thread] {
      Window w("Worker");
      while (w.Accept()) {
        if (EVENT() == EVENT_User + 1) {
          got.push_back(FIELD());
          POST(EVENT_User + 2, 0, main_thread);
          w.Post(EVENT_CloseWindow);
        }
      }
    });
    Window w("Main");
    while (w.Accept()) {
      if (EVENT() == EVENT_OpenWindow) POST(EVENT_User + 1, 7, 2);
      if (EVENT() == EVENT_User + 2) {
        got.push_back(-1);
        break;
      }
    }
  });
  EXPECT_EQ(got, (std::vector<int>{7, -1}));
}

TEST(Threads, TheLockIsGivenUpOnlyWhileBlocking) {
  // Three threads increment a shared counter without a lock of their own; none may run between
  // another's read and write, only across its blocking call.
  int shared = 0;
  bool interleaved_without_blocking = false;
  RunProgram([&] {
    auto work = [&] {
      for (int i = 0; i < 200; ++i) {
        const int before = shared;
        std::this_thread::yield();  // an OS yield keeps the runtime lock
        if (shared != before) interleaved_without_blocking = true;
        shared = before + 1;
        SleepFor(std::chrono::milliseconds(0));  // here the others may run
      }
    };
    START(work);
    START(work);
    work();
  });
  EXPECT_EQ(shared, 600);
  EXPECT_FALSE(interleaved_without_blocking);
}

TEST(Threads, PerThreadStateIsResetOnEveryNewThread) {
  static thread_local int request = 0;
  static bool registered = false;
  if (!registered) {
    RegisterThreadState([] { request = 0; });
    registered = true;
  }
  std::vector<int> seen;
  RunProgram([&] {
    request = 4;
    START([&] {
      seen.push_back(request);
      request = 2;
    });
    YIELD();
    seen.push_back(request);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 4}));
}

TEST(Threads, MainsEndClosesTheOtherThreadsWindows) {
  std::atomic<int> closed{0};
  RunProgram([&] {
    for (int i = 0; i < 3; ++i) {
      START([&] {
        Window w("Child");
        while (w.Accept()) {
        }
        ++closed;
      });
    }
    YIELD();
  });
  EXPECT_EQ(closed, 3);
}

TEST(Threads, TimerTicksMergeAndNeverPileUp) {
  int ticks = 0;
  RunProgram([&] {
    Window w("Timer");
    w.Timer(1);  // every hundredth of a second
    while (w.Accept()) {
      if (EVENT() == EVENT_OpenWindow) {
        // Busy for a while: the missed ticks come as a single one.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      if (EVENT() == EVENT_Timer && ++ticks == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        POST(EVENT_CloseWindow);
      }
    }
  });
  EXPECT_EQ(ticks, 1);
}

// A front end whose user never answers a question.
class SilentUser final : public FrontEnd {
 public:
  void Announce(const ModelMessage&) override {}
  void Ask(std::shared_ptr<Request>) override { ++asked; }
  std::atomic<int> asked{0};
};

TEST(Threads, MainEndsTheOtherThreadsBeforeItGoesOnEvenWithAQuestionOpen) {
  SilentUser user;
  SetFrontEnd(&user);
  std::vector<std::string> order;
  unsigned answer = 0;
  RunProgram([&] {
    START([&] {
      Window w("Worker");
      while (w.Accept()) {
        if (EVENT() == EVENT_OpenWindow)
          answer =
              MESSAGE("Save?", "Worker", MessageIcon::Question, BUTTON_YES | BUTTON_NO, BUTTON_NO);
      }
      order.push_back("worker closed");
    });
    START([&] {
      Window w("Idle");
      while (w.Accept()) {
      }
      order.push_back("idle closed");
    });
    while (user.asked == 0) SleepFor(std::chrono::milliseconds(5));
    EXPECT_FALSE(ClosingDown());
    CloseOtherThreads();
    EXPECT_TRUE(ClosingDown());
    order.push_back("main goes on");
    EXPECT_FALSE(ThreadAlive(2));
    EXPECT_FALSE(ThreadAlive(3));
  });
  SetFrontEnd(nullptr);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), "main goes on");
  EXPECT_EQ(answer, BUTTON_NO) << "the open question took its default";
}

TEST(Threads, OnlyMainsThreadEndsTheOthers) {
  bool refused = false;
  RunProgram([&] {
    START([&] {
      try {
        CloseOtherThreads();
      } catch (const std::logic_error&) {
        refused = true;
      }
    });
    YIELD();
  });
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace vx
