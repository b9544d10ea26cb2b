#include "program/common/user_row_changes.h"

#include <deque>
#include <mutex>
#include <utility>

namespace vx {
namespace {

// Ids beyond this many back are forgotten: a list that far behind reads every row.
constexpr std::size_t kKept = 4096;

// Notes are numbered from 1; a mark is the number of the first note its holder has not seen.
struct Journal {
  std::mutex mutex;
  std::uint64_t last = 0;                                  // the latest note's number
  std::uint64_t all_at = 0;                                // the latest "every row" note's
  std::uint64_t forgotten = 0;                             // the latest id note dropped for room
  std::deque<std::pair<std::uint64_t, std::int32_t>> ids;  // numbered, oldest first
};

Journal& TheJournal() {
  static Journal* journal = new Journal();  // threads may note while the program ends
  return *journal;
}

}  // namespace

void NoteUserRowChanged(std::int32_t id) {
  Journal& j = TheJournal();
  std::lock_guard lock(j.mutex);
  j.ids.emplace_back(++j.last, id);
  if (j.ids.size() > kKept) {
    j.forgotten = j.ids.front().first;
    j.ids.pop_front();
  }
}

void NoteAllUserRowsChanged() {
  Journal& j = TheJournal();
  std::lock_guard lock(j.mutex);
  j.all_at = ++j.last;
  j.ids.clear();  // all older than the note, which covers them
}

UserRowChangesSince UserRowChangesAfter(std::uint64_t mark) {
  Journal& j = TheJournal();
  std::lock_guard lock(j.mutex);
  UserRowChangesSince since;
  since.mark = j.last + 1;
  since.all = mark == 0 || mark <= j.all_at || mark <= j.forgotten;
  if (since.all) return since;
  for (const auto& [number, id] : j.ids) {
    if (number >= mark) since.ids.insert(id);
  }
  return since;
}

}  // namespace vx
