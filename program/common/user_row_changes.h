// The current user's rows of VXUSD (their own state of each task) that this program changed,
// in the order it changed them, so that an open task list reads again only those after a run.
//
// A task list keeps the user's rows it read and a mark of where it stood in this journal. The
// due-task road notes each row its run writes (by task id); whoever changed rows that it does
// not name (the task form, Housekeeping, an import, another thread, another program) notes that
// every row may have changed, and a list then reads them all again. A list that asks what
// changed since its mark gets the ids noted since, or "every row" when such a note came after
// its mark or the ids it missed are no longer kept.
#pragma once

#include <cstdint>
#include <set>

namespace vx {

// Row of task `id` was written (added, changed or removed) by this program.
void NoteUserRowChanged(std::int32_t id);
// Any row may have changed.
void NoteAllUserRowsChanged();

struct UserRowChangesSince {
  bool all = false;            // read every row again
  std::set<std::int32_t> ids;  // else these (none: nothing changed)
  std::uint64_t mark = 0;      // the caller's next mark: where the journal stands now
};
// What changed after `mark` (0: a list that has read nothing yet gets `all`).
UserRowChangesSince UserRowChangesAfter(std::uint64_t mark);

}  // namespace vx
