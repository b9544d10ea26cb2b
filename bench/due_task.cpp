// Phase 3 of the tick (the due-task check) called directly, none of the tasks due: the walk of
// the (disabled, date, time) key to the next task, its status text and tray tip. Beside it
// plain SQLite reads the row the check finds, every column decoded: the first enabled record
// past those with neither date nor time. Arguments: dated tasks, undated tasks in front.
// Aim: under 10 us at 1,000,000 tasks, since it runs on Main's thread every few seconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/due_task_doubles.h"
#include "bench/task_folder.h"
#include "bench/twin.h"
#include "datadll/dictionary/schedule_table.h"
#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/table_schedule_services.h"
#include "runtime/dates.h"
#include "tests/support/fixed_clock.h"

namespace {

using namespace vx;

constexpr std::int32_t kToday = 80000;

void BM_CheckNextTask(benchmark::State& state) {
  const bench::TaskFolder& folder = bench::SharedTaskFolder(
      static_cast<int>(state.range(0)), kToday, static_cast<int>(state.range(1)));
  vx::bench::CheckRig rig(kToday);
  bench::PlainFirstRow plain(folder.twin, bench::StoredFile(SCHEDULE_TABLE()).second,
                             SCHEDULE_TABLE(),
                             "WHERE (\"Disabled\", \"Date\", \"Time\") >= (0, 0, 1) "
                             "ORDER BY \"Disabled\", \"Date\", \"Time\", rowid LIMIT 1");
  auto row = std::make_unique<SCHEDULE_RECORD>();
  bench::MeasureTwins(
      state, [&] { rig.Check(); }, [&] { plain.Read(reinterpret_cast<char*>(row.get())); });
  // The same task both ways.
  state.counters["next_id"] = rig.due.current.ID;
  state.counters["plain_id"] = row->ID;
}
// A fixed count, so that no run is repeated to estimate one.
BENCHMARK(BM_CheckNextTask)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 10000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);

// The same check just after another program committed a change to the task table (a task far
// down the key renamed), so that it cannot answer from what it found last and reads again: a
// new read of the file's state and the walk's query. Beside it plain SQLite reads the same row
// just after the same commit to its copy of the file. Each commit is made by a connection of
// its own, as another program's would be, outside the figures.
// Aim: within 1.3x of plain SQLite.
void BM_CheckNextTaskAfterCommit(benchmark::State& state) {
  const bench::TaskFolder& folder = bench::SharedTaskFolder(
      static_cast<int>(state.range(0)), kToday, static_cast<int>(state.range(1)));
  vx::bench::CheckRig rig(kToday);
  const std::string table = bench::StoredFile(SCHEDULE_TABLE()).second;
  bench::PlainFirstRow plain(folder.twin, table, SCHEDULE_TABLE(),
                             "WHERE (\"Disabled\", \"Date\", \"Time\") >= (0, 0, 1) "
                             "ORDER BY \"Disabled\", \"Date\", \"Time\", rowid LIMIT 1");
  bench::OtherWriter ours(bench::StoredFile(SCHEDULE_TABLE()).first, table, folder.dated);
  bench::OtherWriter theirs(folder.twin, table, folder.dated);
  auto row = std::make_unique<SCHEDULE_RECORD>();
  bench::MeasureTwinsTimed(
      state,
      [&] {
        ours.Commit();
        return bench::Seconds([&] { rig.Check(); });
      },
      [&] {
        theirs.Commit();
        return bench::Seconds([&] { plain.Read(reinterpret_cast<char*>(row.get())); });
      });
  state.counters["next_id"] = rig.due.current.ID;
  state.counters["plain_id"] = row->ID;
}
BENCHMARK(BM_CheckNextTaskAfterCommit)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace
