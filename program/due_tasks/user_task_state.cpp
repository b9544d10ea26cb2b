/*
 * Keeps each user's copy of a task's run state in VXUSD and moves it between that table and the
 * SCHEDULE buffer. OverlayUserState and TakeUserState copy the same eleven fields in opposite
 * directions. The readers open VXUSD and walk the current user's rows under the user key into a
 * map by task id. They save and restore the shared buffer US around the walk, so a caller's row
 * held in US survives.
 */
#include "program/due_tasks/user_task_state.h"

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_manager.h"
#include "program/common/user_row_changes.h"
#include "runtime/storage/errors.h"
#include "runtime/text_functions.h"

namespace vx {

// Multi-user mode with a blank user name, after clipping, counts as no per-user state.
bool PerUserTaskState() { return MULTIUSER != 0 && !TaskStateUser().empty(); }

std::string TaskStateUser() { return CLIP(GLO_USER.str()); }

void OverlayUserState(const VXUSD_RECORD& user, SCHEDULE_RECORD& task) {
  task.Date = user.DATE;
  task.Time = user.TIME;
  task.LastRunDate = user.LASTRUNDATE;
  task.LastRunTime = user.LASTRUNTIME;
  task.SkipNextTime = user.SKIPNEXTTIME;
  task.AdvanceWarnDate = user.ADVANCEWARNDATE;
  task.AdvanceWarnTime = user.ADVANCEWARNTIME;
  task.AdvanceWarned = user.ADVANCEWARNED;
  task.Disabled = user.DISABLED;
  task.Completed = user.COMPLETED;
  task.Skipped = user.SKIPPED;
}

void TakeUserState(const SCHEDULE_RECORD& task, VXUSD_RECORD& user) {
  user.DATE = task.Date;
  user.TIME = task.Time;
  user.LASTRUNDATE = task.LastRunDate;
  user.LASTRUNTIME = task.LastRunTime;
  user.SKIPNEXTTIME = task.SkipNextTime;
  user.ADVANCEWARNDATE = task.AdvanceWarnDate;
  user.ADVANCEWARNTIME = task.AdvanceWarnTime;
  user.ADVANCEWARNED = task.AdvanceWarned;
  user.DISABLED = task.Disabled;
  user.COMPLETED = task.Completed;
  user.SKIPPED = task.Skipped;
}

VXUSD_RECORD NewUserRow(const SCHEDULE_RECORD& task) {
  VXUSD_RECORD row;
  row.USER = TaskStateUser();
  row.ID = task.ID;
  TakeUserState(task, row);
  // TakeUserState copied the task's last run; it is zeroed here because this user has not run the
  // task.
  row.LASTRUNDATE = 0;
  row.LASTRUNTIME = 0;
  return row;
}

int AddUserRow(const SCHEDULE_RECORD& task) {
  // A failed open returns its code at once, with US untouched and nothing to close.
  if (const int code = ACCESS_VXUSD->Open(); code != 0) return code;
  const VXUSD_RECORD kept = US;
  US = NewUserRow(task);
  NoteUserRowChanged(task.ID);
  const int code = ACCESS_VXUSD->Insert();
  // US is restored and the table closed whether or not the insert succeeded, and only then is the
  // code returned.
  US = kept;
  ACCESS_VXUSD->Close();
  return code;
}

namespace {

// Runs `read` with VXUSD open and the buffer US kept: answers false when the table cannot be
// opened or `read` answers a code other than 0.
bool WithUserRows(const std::function<int()>& read) {
  if (ACCESS_VXUSD->Open() != 0) return false;
  const VXUSD_RECORD kept = US;
  // US is cleared and given the current user, so SetEqual matches on the user part of the key plus
  // any field the callback sets.
  US = VXUSD_RECORD{};
  US.USER = TaskStateUser();
  const int code = read();
  US = kept;
  ACCESS_VXUSD->Close();
  return code == 0;
}

// Walks the user's rows whose `fields` equal those in US into `rows`, all in one read where
// the store reads batches; 0 or the code that stopped it.
int WalkUserRows(const std::vector<int>& fields, std::map<std::int32_t, VXUSD_RECORD>& rows) {
  storage::File& file = ACCESS_VXUSD->file();
  // Tells the store to expect any number of rows, so a store that reads in batches can fetch the
  // whole range at once.
  file.ExpectRows(std::numeric_limits<std::size_t>::max());
  if (const int code = file.SetEqual(US_KEYUSER, fields); code != 0) return code;
  int code = 0;
  while ((code = file.Next()) == 0) rows.emplace(US.ID, US);
  // Running off the end reports kNoRecord, which is the normal finish and becomes 0.
  return code == storage::kNoRecord ? 0 : code;
}

int UserField(std::string_view name) { return VXUSD_TABLE().FieldIndex(name); }

}  // namespace

std::map<std::int32_t, VXUSD_RECORD> CurrentUserTaskRows() {
  std::map<std::int32_t, VXUSD_RECORD> rows;
  // The success flag is dropped. A failed open yields an empty map, and a failed walk keeps
  // whatever rows it read before it stopped.
  WithUserRows([&] { return WalkUserRows({UserField("USER")}, rows); });
  return rows;
}

bool CurrentUserRowsOfDay(std::int32_t day, std::map<std::int32_t, VXUSD_RECORD>& rows) {
  return WithUserRows([&] {
    // DATE is set after WithUserRows has set USER, so the walk matches both fields and returns
    // only the user's rows due on that day.
    US.DATE = day;
    return WalkUserRows({UserField("USER"), UserField("DATE")}, rows);
  });
}

bool RereadUserTaskRows(const std::set<std::int32_t>& ids,
                        std::map<std::int32_t, VXUSD_RECORD>& rows) {
  // An empty set reads nothing and reports success.
  if (ids.empty()) return true;
  // Erasing first means an id whose row has gone stays absent, while GetEach puts back every row
  // still found.
  for (const std::int32_t id : ids) rows.erase(id);
  const std::vector<std::int64_t> values(ids.begin(), ids.end());
  return WithUserRows([&] {
    return ACCESS_VXUSD->file().GetEach(US_KEYID, UserField("ID"), values,
                                        [&] { rows[US.ID] = US; });
  });
}

}  // namespace vx
