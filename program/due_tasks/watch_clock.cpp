#include "program/due_tasks/watch_clock.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "program/common/task_log.h"
#include "program/due_tasks/check_clock_and_exit_codes.h"
#include "program/recurrence/clock_set_back.h"
#include "program/recurrence/moments.h"
#include "program/recurrence/warning_offset.h"
#include "runtime/dates.h"

namespace vx {
namespace {

std::int64_t Absolute(std::int32_t date, std::int32_t time) {
  NormalizeDateTime(date, time);
  return std::int64_t{date} * TIME_DAY + time;
}

// A clock set back leaves the next runs where the later clock put them: a task every five
// minutes would not run again for as long as the clock went back. Each task still to come is
// re-dated (never to an occurrence it has run already), its advance warning kept at the same
// distance; the writes are one transaction. Tasks already due stay due.
void RedateForEarlierClock(DueTaskTable& table, std::int32_t today, std::int32_t now,
                           std::int64_t back_by) {
  std::vector<std::int32_t> later;
  if (table.StartDateEnabledWalk(std::numeric_limits<std::size_t>::max()) != 0) return;
  while (table.Next() == 0 && SCH.Disabled == 0) {
    if (CompareDateTime(SCH.Date, SCH.Time, today, now) > 0) later.push_back(SCH.ID);
  }
  int moved = 0;
  bool written = true;
  table.BeginWrites();
  for (const std::int32_t id : later) {
    if (table.FetchTask(id) != 0) continue;
    const bool warning_offset = MakeWarningRelative();
    if (!RedateAfterClockSetBack(today, now, back_by)) continue;
    if (warning_offset) MakeWarningAbsolute();
    SCH.AdvanceWarned = 0;
    if (table.Update() != 0) {
      written = false;
      break;
    }
    ++moved;
  }
  std::string reason;
  if (table.EndWrites(written, reason) != 0) {
    TaskLog("Tasks not re-dated: " + reason, "Clock Set Back");
  } else if (moved > 0) {
    TaskLog("Tasks re-dated: " + std::to_string(moved), "Clock Set Back");
  }
}

}  // namespace

void WatchClock(DueTaskState& state, DueTaskTable& table) {
  // A forward jump is warned of, and the backup started, before any task it made overdue runs.
  CheckClockDate();
  const std::int32_t today = TODAY();
  const std::int32_t now = CLOCK();
  if (state.seen_date != 0) {
    const std::int64_t back_by = Absolute(state.seen_date, state.seen_time) - Absolute(today, now);
    // Set back by more than a minute (a small correction of the clock moves nothing).
    if (back_by > TIME_MINUTE) RedateForEarlierClock(table, today, now, back_by);
    // Checks follow one another seconds apart: a clock that moved further either way (the
    // machine asleep, the clock put right, a box that held the tick) starts a new stretch, and
    // what was due before it is weighed against the clock as it is now.
    if (back_by > TIME_MINUTE || back_by < -TIME_MINUTE) state.behind_date = state.behind_time = 0;
  }
  state.seen_date = today;
  state.seen_time = now;
}

}  // namespace vx
