#include "program/common/refresh_task_lists.h"

#include "datadll/dictionary/global_queues.h"
#include "program/common/user_row_changes.h"
#include "runtime/events.h"
#include "runtime/threads.h"

namespace vx {

void RefreshTaskLists(long except) {
  // The callers changed tasks and users' rows without naming them: the lists read all again.
  NoteAllUserRowsChanged();
  for (const BROWSESCHEDULETHREADQUEUE_RECORD& entry : BROWSESCHEDULETHREADQUEUE) {
    if (entry.BROWSESCHEDULETHREAD != except)
      POST(EVENT_RefreshSchedule, 0, entry.BROWSESCHEDULETHREAD);
  }
}

void TellTaskListsTheDayChanged() {
  for (const BROWSESCHEDULETHREADQUEUE_RECORD& entry : BROWSESCHEDULETHREADQUEUE)
    POST(EVENT_DayChanged, 0, entry.BROWSESCHEDULETHREAD);
}

}  // namespace vx
