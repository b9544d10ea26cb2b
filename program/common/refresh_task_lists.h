// Telling the open task lists that the tasks changed, or the day. The task form, the wizards, the
// CSV import, Housekeeping and the due-task engine all change tasks; each asks every open list to
// read its page again through this one call, without reaching the engine or the lists
// themselves. Main's clock tells them when a new day begins.
#pragma once

namespace vx {

// Posts EVENT_RefreshSchedule to every thread in BROWSESCHEDULETHREADQUEUE, first to last,
// leaving out thread `except` (0: none), which refreshes itself. Every list reads all the
// user's rows of VXUSD again (user_row_changes.h).
void RefreshTaskLists(long except = 0);

// Posts EVENT_DayChanged to every thread in BROWSESCHEDULETHREADQUEUE: a list that showed the
// day that ended moves on to today.
void TellTaskListsTheDayChanged();

}  // namespace vx
