// Telling the open task lists that the tasks changed. The task form, the wizards, the CSV import,
// Housekeeping and the due-task engine all change tasks; each asks every open list to read its
// page again through this one call, without reaching the engine or the lists themselves.
#pragma once

namespace vx {

// Posts EVENT_RefreshSchedule to every thread in BROWSESCHEDULETHREADQUEUE, first to last,
// leaving out thread `except` (0: none), which refreshes itself. Every list reads all the
// user's rows of VXUSD again (user_row_changes.h).
void RefreshTaskLists(long except = 0);

}  // namespace vx
