#include "program/recurrence/clock_set_back.h"

#include <algorithm>

#include "datadll/dictionary/schedule_table.h"
#include "program/recurrence/moments.h"
#include "program/recurrence/next_run_steps.h"
#include "program/recurrence/schedule_texts.h"
#include "program/recurrence/step_back.h"
#include "runtime/dates.h"

namespace vx {
namespace {

enum class Pace { Clock, Calendar, Unknown };

// The rules that name moments of the calendar are those of a fixed type or an "Every..." unit
// of days and longer; minutes and hours go by the clock.
Pace PaceOf(const SCHEDULE_RECORD& task) {
  for (const char* type : {"Monthly", "Yearly", "Day of Week", "Day of Month"}) {
    if (IsScheduleType(task, type)) return Pace::Calendar;
  }
  switch (UnitOf(task)) {
    case EveryUnit::Minute:
    case EveryUnit::Hour:
      return Pace::Clock;
    case EveryUnit::Unknown:
      return Pace::Unknown;
    default:
      return Pace::Calendar;
  }
}

// A moment as one count of hundredths (day number times a day, plus the time).
std::int64_t Absolute(std::int64_t date, std::int64_t time) {
  NormalizeDateTime(date, time);
  return date * TIME_DAY + time;
}

// The first hundredth of the moment's minute.
std::int64_t MinuteStart(std::int64_t moment) { return moment - (moment - 1) % TIME_MINUTE; }

}  // namespace

bool RedateAfterClockSetBack(std::int32_t today, std::int32_t now, std::int64_t back_by) {
  const SCHEDULE_RECORD before = SCH;
  if (SCH.Time == 0 || SCH.Date == 0 || SCH.Completed != 0 || SCH.TaskType == "Hot Key" ||
      IsScheduleType(SCH, "Once"))
    return false;
  const Pace pace = PaceOf(SCH);
  if (pace == Pace::Unknown) return false;  // its message waits for the task's own run

  const std::int64_t stored = Absolute(SCH.Date, SCH.Time);
  // The occurrence in the clock's minute is still to come: it is not lost to the change.
  std::int64_t from = MinuteStart(Absolute(today, now));
  if (pace == Pace::Clock) {
    // The stored run lies on the task's grid; the few seconds between two looks at the clock
    // are within its minute.
    from = std::max(from, MinuteStart(stored - back_by));
  } else if (SCH.LastRunDate != 0) {
    from = std::max(from, MinuteStart(Absolute(SCH.LastRunDate, SCH.LastRunTime)) + TIME_MINUTE);
  }
  if (from >= stored) return false;

  // The forward computation lands on the first occurrence after its reference (more than a
  // minute after it for the calendar's rules): the reference is set so that this is the first
  // occurrence at or after `from`.
  std::int64_t ref_date = 0;
  std::int64_t ref_time = from - 1 - (pace == Pace::Calendar ? TIME_MINUTE : 0);
  NormalizeDateTime(ref_date, ref_time);
  const auto date = static_cast<std::int32_t>(ref_date);
  const auto time = static_cast<std::int32_t>(ref_time);
  StepBackBeforeMoment(date, time);
  ComputeNextRunOf(SCH, date, time, false);
  if (SCH.Completed != 0 || Absolute(SCH.Date, SCH.Time) >= stored) {
    SCH = before;
    return false;
  }
  return true;
}

}  // namespace vx
