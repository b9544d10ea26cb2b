// The tasks a list shows in multi-user mode, each by the current user's own state of it.
//
// There each person has their own next and last run, skip, disabled, completed and skipped
// switches of every task they take part in (VXUSD), while SCHEDULE keeps the team's. A task
// list reads the tasks of its range here, and reads them back in the order of the user's next
// runs, each with the user's state laid over it in SCH, so that its dates, icons, colours, day
// and date filters are the user's. A task the user has no row for shows the team's state (it
// is the team's task; it does not run for the user until they are given a row).
//
// Each task is read once: the sequence keeps what it read (packed, framework/packed_record.h)
// and gives it out from there, so a list of thousands of tasks costs the reads of its range,
// not one more per task. The whole table and one day (ReadAllByDate, ReadDay) are kept between
// reads too: after a run of this program a list reads again only the tasks, and the user's rows
// of them, that the program noted as changed (user_row_changes.h).
//
// Only what the list reads is laid over: a record the list puts back into the buffer for a
// command (the highlighted task, for the task form, Copy, Quick) is the stored task, so the
// task form edits the team's task and never writes one user's state into it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datadll/dictionary/user_tables.h"
#include "runtime/storage/file.h"

namespace vx {

class UserTaskSequence {
 public:
  // Which of the current user's rows and tasks a read reads.
  enum class Reading {
    All,      // every one, as anything may have changed them
    Changed,  // only those this program noted as changed since the last read of the same range
              // (after a run of its own; user_row_changes.h), or all when it noted that
              // anything may have
  };

  // Every task, in the order of the user's next runs: the user's rows and one walk of SCHEDULE.
  void ReadAllByDate(Reading reading);
  // The tasks whose next run is on `day` as the user has it, in the order of the user's runs:
  // the user's rows of that day and the tasks stored on it, and by their ids the tasks and rows
  // that only one of the two puts there.
  void ReadDay(std::int32_t day, Reading reading);

  // Starts afresh: reads the current user's rows and forgets the tasks added before.
  void Begin(Reading reading = Reading::All);
  // The current user's row of task `id`, or nullptr.
  const VXUSD_RECORD* RowOf(std::int32_t id) const;
  const std::map<std::int32_t, VXUSD_RECORD>& Rows() const { return rows_; }
  // Adds the task in SCH, at its current position in SCHEDULE.
  void Add();
  // Adds every task of the walk the caller set on SCHEDULE (all of them, or only those the user
  // has no row for). A long walk gives the other runtime threads a turn now and then, as a
  // list's own read does.
  void AddWalk(bool only_without_row = false);
  // Puts the tasks added in the order of the user's next runs (date, then time); tasks of one
  // moment come in the order of their stored date, time and position.
  void SortByRun();
  // The same within each category of a walk in category order: the tasks of one category stay
  // together, the categories in the order they were added in (letter case aside, as the key
  // compares them).
  void SortByRunWithinCategory();
  // The next task into SCH with the user's state laid over it; false after the last.
  bool Next();
  // The position in SCHEDULE of the task Next gave last (0: none).
  long Position() const;
  // Sets aside the task Next gave last; PutBackKept puts it into SCH as stored (without the
  // user's state), as SCHEDULE's current record, as a fetch by its position would. False when
  // there is none.
  bool Keep();
  bool PutBackKept();

 private:
  struct Entry {
    std::int32_t date = 0, time = 0;  // the user's next run
    std::int32_t stored_date = 0, stored_time = 0;
    long position = 0;
    std::int32_t id = 0;
    std::string category;  // clipped, in capitals
    std::string stored;    // the task as stored, packed
  };
  // What a kept read is of: the whole table or one day, for one user.
  struct Range {
    bool all = false;
    std::int32_t day = 0;
    bool operator==(const Range&) const = default;
  };
  // The order of the user's next runs: date, then time.
  static bool RunsBefore(const Entry& a, const Entry& b);
  static bool InOrder(const Entry& a, const Entry& b);
  // The task in SCH at SCHEDULE's current record, with `row` (the user's, or nullptr).
  Entry MakeEntry(const VXUSD_RECORD* row);
  // Walks the walk set on SCHEDULE, calling `each` with every task.
  template <class Each>
  void Walk(Each each);
  void Read(const Range& range, Reading reading);
  bool ReadEveryTask();
  bool ReadTasksOfDay(std::int32_t day);
  bool ReadChanged(const std::set<std::int32_t>& ids);

  std::map<std::int32_t, VXUSD_RECORD> rows_;
  std::string user_;            // whose rows_ are
  std::uint64_t mark_ = 0;      // where rows_ stand among the changes noted; 0: not to be trusted
  std::optional<Range> range_;  // what entries_ hold, when kept for the next read
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  std::size_t kept_ = 0;                     // the entry Keep set aside, from 1; 0 none
  std::optional<storage::FileState> state_;  // SCHEDULE's state on a task read, for PutBackKept
};

}  // namespace vx
