// A minute's many due tasks drained by the tick: N daily "Run Program" tasks all due at noon in
// a scratch data folder's task table, each run as the program runs it (its run stored with its
// history copy, then its program started, here by a launcher that starts nothing), the task
// lists told. The clock goes a second on at each tick; each tick runs phase 3 at every fourth
// tick, as Main does, and the drain at the others while tasks wait (CheckDueTasks).
//
// Counters: drain_s, the clock's seconds from noon until the last task started; started and
// each_once (1 when no task started twice); max_tick_ms, the longest tick; runs_per_s.
// Aim: 120 tasks all start within their minute, 5,000 within ten minutes, and no tick takes
// more than 100 ms meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "bench/due_task_doubles.h"
#include "bench/task_folder.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_manager.h"
#include "program/common/task_road_services.h"
#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/program_schedule_services.h"
#include "runtime/dates.h"
#include "runtime/storage/transaction.h"
#include "tests/fakes/fake_process_launcher.h"
#include "tests/support/fixed_clock.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kToday = 80000;
constexpr std::int32_t kNoon = 12 * 360000 + 1;
constexpr int kMostTicks = 3600;  // an hour of ticks at most

// `count` daily tasks due at noon today, after the folder's own.
void AddDueTasks(int count) {
  storage::LOGOUT(1);
  for (int i = 1; i <= count; ++i) {
    SCH = SCHEDULE_RECORD{};
    SCH.TaskType = "Run Program";
    SCH.ScheduleType = "Day of Week";
    SCH.Sunday = SCH.Monday = SCH.Tuesday = SCH.Wednesday = 1;
    SCH.Thursday = SCH.Friday = SCH.Saturday = 1;
    SCH.Description = "Probe " + std::to_string(i);
    SCH.Command = "probe-" + std::to_string(i);
    SCH.Date = kToday;
    SCH.Time = kNoon;
    ACCESS_SCHEDULE->Insert();
  }
  storage::COMMIT();
}

void BM_DrainDueTasks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double drain_s = 0, max_tick_ms = 0, started = 0, each_once = 0, runs_per_s = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::TaskFolder folder(0, kToday);
    AddDueTasks(count);
    test::FixedClock clock(kToday, kNoon);
    test::ScopedClock scoped_clock(clock);
    ProgramScheduleServices services;
    ScopedScheduleServices scoped_services(services);
    test::FakeProcessLauncher launcher;
    TaskRoadServices road = CurrentTaskRoadServices();
    road.processes = &launcher;
    ScopedTaskRoadServices scoped_road(road);
    DueTaskTableFiles table;
    bench::QuietFrame frame;
    DueTaskState due;
    state.ResumeTiming();

    const Clock::time_point began = Clock::now();
    Clock::duration longest{};
    int tick = 0;
    while (tick < kMostTicks && static_cast<int>(launcher.requests.size()) < count) {
      const Clock::time_point start = Clock::now();
      if (tick % 4 == 2 || DueTasksBehind(due)) CheckDueTasks(due, table, frame);
      longest = std::max(longest, Clock::now() - start);
      ++tick;
      clock.Set(kToday, kNoon + tick * 100);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();

    state.PauseTiming();
    std::set<std::string> programs;
    for (const platform::ProcessRequest& request : launcher.requests)
      programs.insert(request.argv.empty() ? "" : request.argv.front());
    drain_s = tick;
    max_tick_ms = std::chrono::duration<double, std::milli>(longest).count();
    started = static_cast<double>(launcher.requests.size());
    each_once = programs.size() == launcher.requests.size() ? 1 : 0;
    runs_per_s = started / seconds;
    state.ResumeTiming();
  }
  state.counters["drain_s"] = drain_s;
  state.counters["max_tick_ms"] = max_tick_ms;
  state.counters["started"] = started;
  state.counters["each_once"] = each_once;
  state.counters["runs_per_s"] = runs_per_s;
}
BENCHMARK(BM_DrainDueTasks)->Arg(120)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
