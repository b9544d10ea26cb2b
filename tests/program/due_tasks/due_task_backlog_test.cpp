// Many tasks due at once: a check goes on starting them while its time lasts, and what it had
// no time for starts at the following checks, each task once. A task that waited behind them
// is not missed; one the program was not there for (the machine off) still is.
#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "program/due_tasks/due_task.h"
#include "tests/program/due_task_fixture.h"

namespace vx {
namespace {

constexpr std::int32_t kMinute = 6000;
constexpr std::int32_t kSecond = 100;

class DueTaskBacklogTest : public test::DueTaskTest {
 protected:
  // `count` tasks from id `first`, each run by a command of its own, due at (date, time).
  void AddDue(std::int32_t first, int count, std::int32_t time, bool skip_if_missed) {
    for (std::int32_t id = first; id < first + count; ++id) {
      SCHEDULE_RECORD& task = AddTask(id, "Run Program", kDay, time);
      task.Command = "task-" + std::to_string(id);
      task.SkipIfMissed = skip_if_missed ? 1 : 0;
    }
  }
  std::multiset<std::string> Started() const {
    const std::vector<std::string> programs = Programs();
    return {programs.begin(), programs.end()};
  }
  int Skipped() const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("Overdue task skipped");
    }));
  }
};

// One check with time to spare starts every due task, and tells each open list once.
TEST_F(DueTaskBacklogTest, ACheckStartsEveryDueTaskWhileItsTimeLasts) {
  AddDue(1, 120, kNoon, false);
  BROWSESCHEDULETHREADQUEUE.buffer.BROWSESCHEDULETHREAD = 7;
  BROWSESCHEDULETHREADQUEUE.Add();
  CheckDueTasks(state, table, frame, std::chrono::hours(1));
  const std::multiset<std::string> started = Started();
  EXPECT_EQ(started.size(), 120u);
  EXPECT_EQ(std::set<std::string>(started.begin(), started.end()).size(), 120u) << "each once";
  EXPECT_FALSE(DueTasksBehind(state));
  EXPECT_EQ(std::count(frame.events.begin(), frame.events.end(), "post 1090 to 7"), 1);
  EXPECT_EQ(CopiesBeyond(120).size(), 120u);
}

// A check whose time runs out after each task leaves a backlog, drained by the checks of the
// following seconds within the minute, each task once.
TEST_F(DueTaskBacklogTest, ABacklogDrainsAtTheFollowingChecksWithinTheMinute) {
  AddDue(1, 40, kNoon, true);
  AddDue(41, 1, kNoon + 5 * kMinute, true);
  int checks = 0;
  for (; checks < 60 && (checks == 0 || DueTasksBehind(state)); ++checks) {
    CheckDueTasks(state, table, frame, std::chrono::nanoseconds(0));
    clock.Set(kDay, kNoon + (checks + 1) * kSecond);
  }
  EXPECT_EQ(checks, 41) << "a task a check, and one check that finds none due";
  const std::multiset<std::string> started = Started();
  EXPECT_EQ(started.size(), 40u);
  EXPECT_EQ(std::set<std::string>(started.begin(), started.end()).size(), 40u) << "each once";
  EXPECT_EQ(started.count("task-41"), 0u);
  EXPECT_EQ(Skipped(), 0);
}

// A backlog that takes a quarter of an hour, a check every 50 seconds: the tasks due at 12:10
// behind it still run, each with "skip if missed", though reached more than ten minutes late.
TEST_F(DueTaskBacklogTest, ATaskThatWaitedBehindTheBacklogIsNotMissed) {
  AddDue(1, 20, kNoon + 10 * kMinute, true);
  for (int i = 0; i < 20; ++i) {
    clock.Set(kDay, kNoon + 10 * kMinute + i * 50 * kSecond);
    CheckDueTasks(state, table, frame, std::chrono::nanoseconds(0));
  }
  EXPECT_EQ(Started().size(), 20u);
  EXPECT_EQ(Started().count("task-20"), 1u) << "reached at 12:25:50";
  EXPECT_EQ(Skipped(), 0);
}

// A task more than ten minutes late when the program first finds it due (the machine was off)
// is skipped as before; so is one the clock jumped past in the middle of a backlog.
TEST_F(DueTaskBacklogTest, ATaskMissedBeforeTheBacklogBeganIsStillSkipped) {
  AddDue(1, 3, kNoon - 20 * kMinute, true);  // due 11:40, the program started at noon
  AddDue(4, 3, kNoon - 5 * kMinute, true);   // due 11:55: within ten minutes
  for (int i = 0; i < 6; ++i) {
    CheckDueTasks(state, table, frame, std::chrono::nanoseconds(0));
    clock.Set(kDay, kNoon + (i + 1) * kSecond);
  }
  EXPECT_EQ(Skipped(), 3);
  EXPECT_EQ(Started(), (std::multiset<std::string>{"task-4", "task-5", "task-6"}));

  // The clock jumps forward by half an hour in the middle of a backlog: a task due in that
  // half hour was not waiting behind the others.
  schedule.tasks.clear();
  log.clear();
  processes.requests.clear();
  state = DueTaskState{};
  clock.Set(kDay + 1, kNoon);
  AddDue(10, 2, kNoon, true);
  for (SCHEDULE_RECORD* task : {&schedule.tasks[10], &schedule.tasks[11]}) task->Date = kDay + 1;
  AddDue(12, 1, kNoon + 5 * kMinute, true);
  schedule.tasks[12].Date = kDay + 1;
  CheckDueTasks(state, table, frame, std::chrono::nanoseconds(0));
  ASSERT_TRUE(DueTasksBehind(state));
  clock.Set(kDay + 1, kNoon + 30 * kMinute);
  for (int i = 0; i < 3; ++i) CheckDueTasks(state, table, frame, std::chrono::nanoseconds(0));
  EXPECT_EQ(Skipped(), 2) << "the second noon task and the 12:05 task";
  EXPECT_EQ(Started(), (std::multiset<std::string>{"task-10"}));
}

}  // namespace
}  // namespace vx
