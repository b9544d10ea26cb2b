#include "program/common/refresh_task_lists.h"

#include "datadll/dictionary/global_queues.h"
#include "program/common/user_row_changes.h"
#include "runtime/events.h"
#include "runtime/threads.h"

namespace vx {
namespace {

// Posts `event` to every open task list's thread but `except` (0: none).
void PostToTaskLists(int event, long except = 0) {
  for (const BROWSESCHEDULETHREADQUEUE_RECORD& entry : BROWSESCHEDULETHREADQUEUE) {
    if (entry.BROWSESCHEDULETHREAD != except) POST(event, 0, entry.BROWSESCHEDULETHREAD);
  }
}

}  // namespace

void RefreshTaskLists(long except) {
  // The callers changed tasks and users' rows without naming them: the lists read all again.
  NoteAllUserRowsChanged();
  PostToTaskLists(EVENT_RefreshSchedule, except);
}

void TellTaskListsTheDayChanged() { PostToTaskLists(EVENT_DayChanged); }

}  // namespace vx
