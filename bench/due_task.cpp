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

}  // namespace
