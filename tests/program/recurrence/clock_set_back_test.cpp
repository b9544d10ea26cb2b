// Where a task goes when the clock is set back: tasks every so many minutes or hours come as
// much earlier as the clock went back, on their own grid; the calendar's rules never go back to
// an occurrence at or before their last run.
#include <string>
#include <vector>

#include "program/recurrence/clock_set_back.h"
#include "tests/program/schedule_fixture.h"

namespace vx {
namespace {

using namespace vx::test;

constexpr std::int32_t T(int h, int m, int s = 0) { return MakeTime(h, m, s); }
constexpr std::int64_t kHour = TIME_HOUR;

SCHEDULE_RECORD Daily(std::int32_t date, std::int32_t time) {
  SCHEDULE_RECORD task = MakeTask("Day of Week", date, time);
  SetWeekdays(task, {kSun, kMon, kTue, kWed, kThu, kFri, kSat});
  return task;
}

SCHEDULE_RECORD LastRun(SCHEDULE_RECORD task, std::int32_t date, std::int32_t time) {
  task.LastRunDate = date;
  task.LastRunTime = time;
  return task;
}

struct SetBackCase {
  std::string name;
  SCHEDULE_RECORD task;
  std::int32_t today, now;
  std::int64_t back_by;
  std::int32_t want_date, want_time;  // where the task is afterwards
};

class ClockSetBackTest : public ScheduleTest {};

TEST_F(ClockSetBackTest, EachRuleGoesToItsFirstOccurrenceNotRunYet) {
  const std::int32_t D = DATE(10, 31, 2027);  // summer time ends at 03:00 that night
  const std::int64_t kDay = TIME_DAY;
  const std::vector<SetBackCase> cases = {
      // The end of summer time: the clock goes from 02:59:58 back to 02:00:02.
      {"daily 02:30 run before the change waits for tomorrow",
       LastRun(Daily(D + 1, T(2, 30)), D, T(2, 30, 1)), D, T(2, 0, 2), kHour - 400, D + 1,
       T(2, 30)},
      {"every minute goes on at the first minute of the repeated hour",
       LastRun(EveryTask(1, "minute(s)", D, T(3, 0)), D, T(2, 59, 0)), D, T(2, 0, 2), kHour - 400,
       D, T(2, 0)},
      {"every minute run late in its minute goes on all the same",
       LastRun(EveryTask(1, "minute(s)", D, T(3, 0)), D, T(2, 59, 57)), D, T(2, 0, 2), kHour - 400,
       D, T(2, 0)},
      {"hourly at half past runs at the repeated half past",
       LastRun(EveryTask(1, "hour(s)", D, T(3, 30)), D, T(2, 30)), D, T(2, 0, 2), kHour - 400, D,
       T(2, 30)},
      // The clock put back by hand.
      {"every five minutes comes an hour earlier", EveryTask(5, "minute(s)", D, T(12, 5)), D,
       T(11, 0), kHour, D, T(11, 5)},
      {"every five minutes comes a day earlier", EveryTask(5, "minute(s)", D, T(10, 5)), D - 1,
       T(10, 0), kDay, D - 1, T(10, 5)},
      {"every five minutes stays on its grid", EveryTask(5, "minute(s)", D, T(12, 5)), D,
       T(12, 2, 30), 150 * 100, D, T(12, 5)},
      {"daily run today stays on tomorrow after a day back",
       LastRun(Daily(D + 1, T(9, 0)), D, T(9, 0)), D - 1, T(10, 0), kDay, D + 1, T(9, 0)},
      {"daily run at a clock a day ahead does not run that day again",
       LastRun(Daily(D + 2, T(9, 0)), D + 1, T(10, 0)), D, T(10, 5), kDay - 5 * 6000, D + 2,
       T(9, 0)},
      {"daily due later today stays", LastRun(Daily(D, T(9, 0)), D - 1, T(9, 0)), D - 1, T(20, 0),
       12 * kHour, D, T(9, 0)},
      {"daily never run goes to its first occurrence from now", Daily(D + 3, T(9, 0)), D, T(8, 0),
       3 * kDay, D, T(9, 0)},
      {"daily never run keeps an occurrence in the clock's minute", Daily(D + 1, T(9, 0)), D,
       T(9, 0, 30), kDay, D, T(9, 0)},
      {"monthly run on the 1st stays on the next month",
       LastRun(MakeTask("Monthly", DATE(12, 1, 2027), T(9, 0)), DATE(11, 1, 2027), T(9, 0)), D,
       T(12, 0), 2 * kDay, DATE(12, 1, 2027), T(9, 0)},
      {"every two days run today stays",
       LastRun(EveryTask(2, "day(s)", D + 2, T(9, 0)), D, T(9, 0)), D, T(8, 0), 2 * kHour, D + 2,
       T(9, 0)},
      // Never moved.
      {"once", MakeTask("Once", D + 1, T(9, 0)), D, T(8, 0), kDay, D + 1, T(9, 0)},
      {"unknown unit", EveryTask(1, "fortnights", D + 1, T(9, 0)), D, T(8, 0), kDay, D + 1,
       T(9, 0)},
  };
  for (const SetBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    SCH = c.task;
    const bool moved = RedateAfterClockSetBack(c.today, c.now, c.back_by);
    EXPECT_EQ(SCH.Date, c.want_date);
    EXPECT_EQ(SCH.Time, c.want_time);
    EXPECT_EQ(moved, SCH.Date != c.task.Date || SCH.Time != c.task.Time);
    EXPECT_EQ(SCH.Completed, 0);
  }
  EXPECT_TRUE(fake.messages.empty()) << "nothing is shown on the tick";
}

}  // namespace
}  // namespace vx
