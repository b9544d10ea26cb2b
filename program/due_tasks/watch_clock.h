// The clock as the due-task check sees it before it looks for a due task: a forward jump of the
// date is warned of (with its backup) before any task it made overdue runs, a clock set back
// re-dates the tasks still to come (clock_set_back.h says where each goes), and a clock that
// moved on by more than a minute since the last check starts a new stretch of due tasks, so
// that what fell due meanwhile counts as missed as it always did.
#pragma once

#include "program/due_tasks/due_task.h"

namespace vx {

// Called by every check first; keeps the clock it saw in `state`.
void WatchClock(DueTaskState& state, DueTaskTable& table);

}  // namespace vx
