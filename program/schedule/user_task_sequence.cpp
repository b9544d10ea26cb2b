#include "program/schedule/user_task_sequence.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/browse_class.h"
#include "framework/file_manager.h"
#include "framework/packed_record.h"
#include "program/common/user_row_changes.h"
#include "program/due_tasks/user_task_state.h"
#include "runtime/storage/transaction.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"

namespace vx {
namespace {

storage::File& Tasks() { return ACCESS_SCHEDULE->file(); }
int TaskField(std::string_view name) { return SCHEDULE_TABLE().FieldIndex(name); }

}  // namespace

void UserTaskSequence::Begin(Reading reading) {
  // Where the journal stands before the rows are read: a change noted while they are read is
  // read again next time.
  const UserRowChangesSince since = UserRowChangesAfter(mark_);
  const std::string user = TaskStateUser();
  // Rows kept from a day's read are that day's alone.
  const bool all = reading == Reading::All || since.all || user != user_ || mark_ == 0 ||
                   (range_ && !range_->all);
  const bool read = !all && RereadUserTaskRows(since.ids, rows_);
  if (!read) rows_ = CurrentUserTaskRows();
  // No row at all may be a table that could not be read: read it whole next time too.
  mark_ = rows_.empty() ? 0 : since.mark;
  user_ = user;
  range_.reset();
  entries_.clear();
  next_ = kept_ = 0;
}

void UserTaskSequence::ReadAllByDate(Reading reading) { Read(Range{true, 0}, reading); }

void UserTaskSequence::ReadDay(std::int32_t day, Reading reading) {
  Read(Range{false, day}, reading);
}

void UserTaskSequence::Read(const Range& range, Reading reading) {
  const UserRowChangesSince since = UserRowChangesAfter(mark_);
  const std::string user = TaskStateUser();
  const bool again =
      reading == Reading::Changed && !since.all && user == user_ && mark_ != 0 && range_ == range;
  range_ = range;
  next_ = kept_ = 0;
  bool read = again && ReadChanged(since.ids);
  if (!read) read = range.all ? ReadEveryTask() : ReadTasksOfDay(range.day);
  mark_ = read ? since.mark : 0;
  user_ = user;
}

bool UserTaskSequence::ReadEveryTask() {
  rows_ = CurrentUserTaskRows();
  entries_.clear();
  Tasks().ExpectRows(std::numeric_limits<std::size_t>::max());
  if (Tasks().Set(SCH_KEYDATE) == 0) AddWalk();
  SortByRun();
  // No row at all may be a table that could not be read.
  return !rows_.empty();
}

bool UserTaskSequence::ReadTasksOfDay(std::int32_t day) {
  rows_.clear();
  entries_.clear();
  if (!CurrentUserRowsOfDay(day, rows_)) return false;
  // The tasks stored on that day: those the user has a row of that day for are theirs; of the
  // others only those the user has no row for at all.
  std::set<std::int32_t> seen;
  std::vector<Entry> without_row;
  SCH.Date = day;
  Tasks().ExpectRows(std::numeric_limits<std::size_t>::max());
  if (Tasks().SetEqual(SCH_KEYDATE, {TaskField("Date")}) == 0) {
    Walk([&] {
      seen.insert(SCH.ID);
      const VXUSD_RECORD* row = RowOf(SCH.ID);
      if (row) {
        entries_.push_back(MakeEntry(row));
      } else {
        without_row.push_back(MakeEntry(nullptr));
      }
    });
  }
  if (!without_row.empty()) {
    std::set<std::int32_t> ids;
    for (const Entry& e : without_row) ids.insert(e.id);
    std::map<std::int32_t, VXUSD_RECORD> elsewhere;
    if (!RereadUserTaskRows(ids, elsewhere)) return false;
    for (Entry& e : without_row) {
      if (!elsewhere.count(e.id)) entries_.push_back(std::move(e));
    }
  }
  // The user's rows of that day whose task is stored on another day.
  std::vector<std::int64_t> moved;
  for (const auto& [id, row] : rows_) {
    if (!seen.count(id)) moved.push_back(id);
  }
  if (!moved.empty() && Tasks().GetEach(SCH_KEYID, TaskField("ID"), moved, [&] { Add(); }) != 0)
    return false;
  SortByRun();
  return true;
}

// The tasks `ids` and the user's rows of them are read again, each in one request; every other
// task stays as it was read.
bool UserTaskSequence::ReadChanged(const std::set<std::int32_t>& ids) {
  if (ids.empty()) return true;
  std::map<std::int32_t, VXUSD_RECORD> fresh;
  if (!RereadUserTaskRows(ids, fresh)) return false;
  std::vector<Entry> found;
  const std::vector<std::int64_t> values(ids.begin(), ids.end());
  const int code = Tasks().GetEach(SCH_KEYID, TaskField("ID"), values, [&] {
    const auto row = fresh.find(SCH.ID);
    found.push_back(MakeEntry(row == fresh.end() ? nullptr : &row->second));
  });
  if (code != 0) return false;
  std::erase_if(entries_, [&](const Entry& e) { return ids.count(e.id) != 0; });
  for (const std::int32_t id : ids) rows_.erase(id);
  for (Entry& e : found) {
    if (!range_->all && e.date != range_->day) continue;
    if (const auto row = fresh.find(e.id); row != fresh.end()) rows_[e.id] = row->second;
    entries_.push_back(std::move(e));
  }
  SortByRun();
  return true;
}

const VXUSD_RECORD* UserTaskSequence::RowOf(std::int32_t id) const {
  const auto it = rows_.find(id);
  return it == rows_.end() ? nullptr : &it->second;
}

UserTaskSequence::Entry UserTaskSequence::MakeEntry(const VXUSD_RECORD* row) {
  // SCHEDULE's state on a task, once per read: PutBackKept makes it stand on another.
  if (!state_) state_ = Tasks().GetState();
  return {row ? row->DATE : SCH.Date,
          row ? row->TIME : SCH.Time,
          SCH.Date,
          SCH.Time,
          static_cast<long>(Tasks().Position()),
          SCH.ID,
          UPPER(SCH.Category.clipped()),
          PackRecord(SCHEDULE_TABLE(), &SCH)};
}

void UserTaskSequence::Add() { entries_.push_back(MakeEntry(RowOf(SCH.ID))); }

template <class Each>
void UserTaskSequence::Walk(Each each) {
  storage::File& file = Tasks();
  auto slice_start = std::chrono::steady_clock::now();
  while (file.Next() == 0) {
    each();
    // Not inside a transaction of this thread: another thread would wait for its write lock
    // holding the runtime lock. The walk queries again from where it stood if one wrote.
    if (std::chrono::steady_clock::now() - slice_start >= BrowseClass::kReadSlice &&
        !storage::InLogout()) {
      YIELD();
      slice_start = std::chrono::steady_clock::now();
    }
  }
}

void UserTaskSequence::AddWalk(bool only_without_row) {
  Walk([&] {
    if (!only_without_row || !RowOf(SCH.ID)) Add();
  });
}

bool UserTaskSequence::RunsBefore(const Entry& a, const Entry& b) {
  return a.date != b.date ? a.date < b.date : a.time < b.time;
}

bool UserTaskSequence::InOrder(const Entry& a, const Entry& b) {
  if (RunsBefore(a, b) || RunsBefore(b, a)) return RunsBefore(a, b);
  if (a.stored_date != b.stored_date) return a.stored_date < b.stored_date;
  if (a.stored_time != b.stored_time) return a.stored_time < b.stored_time;
  return a.position < b.position;
}

void UserTaskSequence::SortByRun() { std::stable_sort(entries_.begin(), entries_.end(), InOrder); }

void UserTaskSequence::SortByRunWithinCategory() {
  for (auto first = entries_.begin(); first != entries_.end();) {
    const auto last = std::find_if(first, entries_.end(),
                                   [&](const Entry& e) { return e.category != first->category; });
    std::stable_sort(first, last, InOrder);
    first = last;
  }
}

bool UserTaskSequence::Next() {
  if (next_ >= entries_.size()) return false;
  const Entry& e = entries_[next_++];
  UnpackRecord(SCHEDULE_TABLE(), e.stored, &SCH);
  if (const VXUSD_RECORD* row = RowOf(SCH.ID)) OverlayUserState(*row, SCH);
  return true;
}

long UserTaskSequence::Position() const {
  return next_ > 0 && next_ <= entries_.size() ? entries_[next_ - 1].position : 0;
}

bool UserTaskSequence::Keep() {
  kept_ = next_ > 0 && next_ <= entries_.size() && state_ ? next_ : 0;
  return kept_ != 0;
}

bool UserTaskSequence::PutBackKept() {
  if (kept_ == 0 || kept_ > entries_.size() || !state_) return false;
  const Entry& e = entries_[kept_ - 1];
  kept_ = 0;
  UnpackRecord(SCHEDULE_TABLE(), e.stored, &SCH);
  // SCHEDULE stands on the task as a fetch by its position leaves it.
  storage::FileState state = *state_;
  const char* buffer = reinterpret_cast<const char*>(&SCH);
  state.buffer.assign(buffer, buffer + sizeof SCH);
  state.anchor_record = state.buffer;
  state.anchor_id = state.current = e.position;
  state.key = -1;
  state.equal_fields.clear();
  state.equal_record.clear();
  Tasks().RestoreState(state);
  return true;
}

}  // namespace vx
