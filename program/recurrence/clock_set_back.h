// Where a task's next run goes when the clock is set back: by hand, or at the end of summer
// time, when an hour of the clock repeats. Dates and times are the clock's own (local), so the
// two kinds of rule are told apart:
// - a task every so many minutes or hours keeps its pace in the time that really passes: its
//   next run comes as much earlier by the clock as the clock went back (on its own grid of
//   steps), so it runs in each minute of an hour that repeats and loses none at the change;
// - every other rule names moments of the calendar (a day, a weekday, a date of the month):
//   each occurrence runs once, so the task goes to its first occurrence after both the clock's
//   minute and its last run. An occurrence at or before the last run (the 02:30 of an hour
//   that repeats, the day the clock went back over) never runs again.
// A task is only ever moved earlier: a next run already at or before that moment stays.
#pragma once

#include <cstdint>

namespace vx {

// Re-dates the task in SCH, whose next run lies after the clock's moment (today, now), the
// clock having gone back by `back_by` hundredths (the clock at the last look less the clock
// now). True when SCH.Date and SCH.Time were moved; false leaves SCH as it was. One-time tasks,
// finished or undated ones, hot-key tasks and tasks whose unit is not known are never moved
// (and nothing is shown). Never writes the file.
bool RedateAfterClockSetBack(std::int32_t today, std::int32_t now, std::int64_t back_by);

}  // namespace vx
