// The due-task check walked across changes of the clock, a check every four seconds of world
// time: the changes of summer time in Berlin, and a clock put a day back or an hour ahead by
// hand and then put right. Tasks by the calendar run each occurrence once; tasks every so many
// minutes run in each of their minutes of world time, none twice and none lost at a change.
#include <map>
#include <string>
#include <vector>

#include "program/due_tasks/due_task.h"
#include "tests/program/due_task_fixture.h"
#include "tests/support/zoned_clock.h"

namespace vx {
namespace {

using test::EveryTask;
using test::WorldMoment;

constexpr std::int64_t kCheckEvery = 4 * 100;
constexpr std::int64_t kMinuteOfWorld = 60 * 100;
constexpr std::int64_t kHourOfWorld = 60 * kMinuteOfWorld;
constexpr std::int64_t kDayOfWorld = 24 * kHourOfWorld;

// A stretch of world time with the clock shown `offset` hundredths ahead of it.
struct Stretch {
  std::int64_t offset;
  std::int64_t length;
};

struct TaskRuns {
  std::string command;
  int runs;  // how often it ran over the walk
};

struct Walk {
  std::string name;
  const char* zone;
  std::int64_t start;  // world time
  std::vector<Stretch> stretches;
  // daily at the given local time, every minute, every five minutes, hourly: from the clock at
  // the start (0: not in this walk)
  std::int32_t daily_at;
  std::vector<TaskRuns> want;
};

class ClockChangeRunsTest : public test::DueTaskTest {
 protected:
  // Adds a task run by the command of its name, due first at (date, time).
  void AddRepeating(std::int32_t id, SCHEDULE_RECORD task, std::string_view command) {
    task.ID = id;
    task.TaskType = "Run Program";
    task.Description = command;
    task.Command = command;
    task.NoHistory = 1;  // a walk of hours would pile up copies the fake table walks each time
    schedule.tasks[id] = task;
  }

  std::map<std::string, int> RunsOf(const Walk& walk) {
    schedule.tasks.clear();
    processes.requests.clear();
    state = DueTaskState{};
    GLO_LASTCHECKDATE = 0;
    const test::ScopedTimeZone zone(walk.zone);
    test::ZonedClock zoned(walk.start);
    const test::ScopedClock scoped(zoned);
    const std::int32_t today = TODAY();
    const std::int32_t minute = MakeTime(0, 0) + (CLOCK() - 1) / 6000 * 6000;
    AddTask(1, "Run Program", today, walk.daily_at).Command = "daily";
    AddRepeating(2, EveryTask(1, "minute(s)", today, minute), "minute");
    AddRepeating(3, EveryTask(5, "minute(s)", today, minute), "five");
    AddRepeating(4, EveryTask(1, "hour(s)", today, minute + 30 * 6000), "hourly");
    for (const Stretch& stretch : walk.stretches) {
      zoned.SetOffset(stretch.offset);
      for (std::int64_t t = 0; t < stretch.length; t += kCheckEvery) {
        CheckDueTasks(state, table, frame);
        zoned.Advance(kCheckEvery);
      }
    }
    std::map<std::string, int> runs;
    for (const std::string& program : Programs()) ++runs[program];
    return runs;
  }
};

TEST_F(ClockChangeRunsTest, EachOccurrenceRunsOnceAndNoneIsLost) {
  const std::vector<Walk> walks = {
      // 31 October 2027, 01:00 summer time to 04:00 winter time: the hour from two to three
      // comes twice. Two each day, hourly at half past.
      {"Berlin, end of summer time",
       "Europe/Berlin",
       WorldMoment(2027, 10, 30, 23, 0),
       {{0, 4 * kHourOfWorld}},
       MakeTime(2, 30),
       {{"daily", 1}, {"minute", 240}, {"five", 48}, {"hourly", 4}}},
      // 28 March 2027, 01:00 winter time to 05:00 summer time: the hour from two to three is
      // left out; what was due in it runs at three.
      {"Berlin, start of summer time",
       "Europe/Berlin",
       WorldMoment(2027, 3, 28, 0, 0),
       {{0, 3 * kHourOfWorld}},
       MakeTime(2, 30),
       {{"daily", 1}, {"minute", 180}}},
      // 15 June 2027 from 08:50: the clock put a day back at 09:10 and right again at 09:30.
      {"a day back and forward",
       "Europe/Berlin",
       WorldMoment(2027, 6, 15, 6, 50),
       {{0, 20 * kMinuteOfWorld}, {-kDayOfWorld, 20 * kMinuteOfWorld}, {0, 20 * kMinuteOfWorld}},
       MakeTime(9, 0),
       {{"daily", 1}, {"minute", 60}, {"five", 12}}},
      // From 10:50: the clock put an hour ahead at 11:00 and right again at 11:20 (12:20 on
      // the clock), on to 12:05.
      {"an hour ahead and back",
       "Europe/Berlin",
       WorldMoment(2027, 6, 15, 8, 50),
       {{0, 10 * kMinuteOfWorld}, {kHourOfWorld, 20 * kMinuteOfWorld}, {0, 45 * kMinuteOfWorld}},
       MakeTime(12, 0),
       {{"daily", 1}, {"minute", 75}, {"five", 15}}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    const std::map<std::string, int> runs = RunsOf(walk);
    for (const TaskRuns& want : walk.want)
      EXPECT_EQ(runs.at(want.command), want.runs) << want.command;
  }
}

// The history of a daily task across the end of summer time: one copy, for the occurrence of
// the first 02:30, and the task waits for 02:30 of the next day.
TEST_F(ClockChangeRunsTest, TheRepeatedHourLeavesOneHistoryCopy) {
  const Walk walk{"",
                  "Europe/Berlin",
                  WorldMoment(2027, 10, 30, 23, 0),
                  {{0, 4 * kHourOfWorld}},
                  MakeTime(2, 30),
                  {}};
  RunsOf(walk);
  const std::int32_t day = DATE(10, 31, 2027);
  int copies = 0;
  for (const auto& [id, task] : schedule.tasks) {
    if (task.Completed != 0 && task.Command == "daily") {
      ++copies;
      EXPECT_EQ(task.Date, day);
      EXPECT_EQ(task.Time, MakeTime(2, 30));
    }
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(schedule.tasks[1].Date, day + 1);
  EXPECT_EQ(schedule.tasks[1].Time, MakeTime(2, 30));
}

}  // namespace
}  // namespace vx
