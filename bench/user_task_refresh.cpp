// The rows a run of a due task costs in multi-user mode, beside the same run in single-user
// mode in the same run of the program: 10,000 tasks, each with a row of its own state for two
// users (20,000 rows of VXUSD), today's first tasks due five seconds apart, and the list of
// today's tasks ("Scheduled Tasks" as it opens) refreshed each time the road asks for it.
//
// Each iteration moves the clock to the next due task and runs phase 3 of the tick once in each
// mode: in multi-user mode it runs that task for ann (her row moves on), in single-user mode
// the team's task (its SCHEDULE record moves on). Every refresh the road posts to the list is
// then carried out as the list window does on EVENT_RefreshSchedule (TaskView over today's
// tasks), here on the road's own thread, where the program's list has a thread of its own.
//
// BM_UserTaskRefreshAfterRun keeps the tables in a data folder; BM_UserTaskRefreshAfterRun_Server
// copies the same folder to a database server (the local cluster) and runs there, with VXUSD's
// trigger that tells of other sessions' commits (/1) and without it, as a server set up by an
// earlier version (/0).
//
// Rows are counted by the store itself, in all and of VXUSD alone, so the figures hold whatever
// the engine reads them through: in a data folder every row a statement of the engine's
// connections steps to (SQLITE_TRACE_ROW), on a server every row the server sends in answer.
// Counters, per run (check, run, refreshes) in each mode: rows, vxusd_rows, refreshes,
// list_rows and list_vxusd_rows (those of the refreshes alone), cpu_us (the thread's processor
// time); rows_per_min at a run every five seconds, and the ratios multi / single of rows and
// processor time. The benchmark's time is the multi-user run's.
// Aim: a multi-user run reads the rows it wrote and today's tasks, never every row of the user.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <functional>
#include <optional>
#include <string>

#include "bench/due_task_doubles.h"
#include "bench/task_folder.h"
#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/user_tables.h"
#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/table_schedule_services.h"
#include "program/schedule/task_list_window.h"
#include "program/tools/server_copy.h"
#include "runtime/dates.h"
#include "runtime/events.h"
#include "runtime/storage/server_store.h"
#include "runtime/threads.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/local_pg_cluster.h"
#include "tests/support/server_row_count.h"
#include "tests/support/sqlite_row_count.h"

namespace {

using namespace vx;

constexpr int kTasks = 10000;
constexpr std::int32_t kToday = 80000;
constexpr int kDueToday = 120;  // today's tasks, five seconds apart
constexpr std::int32_t kFirstDue = MakeTime(9, 0);
constexpr std::int32_t kGap = 500;  // five seconds, in hundredths
constexpr double kRunsPerMinute = 12;

// The rows read so far, in all and of VXUSD, by the store the benchmark runs on.
struct RowCounts {
  std::function<long()> all, user;
};
RowCounts g_count;

// Main's side of the road: the refreshes it posts are counted, nothing is shown.
class CountingFrame final : public bench::QuietFrame {
 public:
  int refreshes = 0;
  void PostEvent(int event, std::int32_t) override {
    if (event == EVENT_RefreshSchedule) ++refreshes;
  }
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The folder: every task does nothing when run (no message, program, history copy or
// question), recurs every day, and today's first kDueToday fall due five seconds apart; each
// user has a row of every task with the task's state.
void PrepareFolder() {
  ACCESS_VXUSD->Open();
  US = VXUSD_RECORD{};
  US.USER = "model";
  US.ID = 1;
  ACCESS_VXUSD->Insert();
  ACCESS_VXUSD->Close();
  ACCESS_SCHEDULE->Close();
  const auto [file, schedule] = bench::StoredFile(SCHEDULE_TABLE());
  const std::string users = bench::StoredFile(VXUSD_TABLE()).second;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  bench::Exec(db, "BEGIN IMMEDIATE");
  bench::Exec(db, "UPDATE " + bench::Quoted(schedule) +
                      " SET \"TaskType\" = 'None', \"Alarm\" = 0, \"Warn\" = 0, "
                      "\"UserSkip\" = 0, \"NoHistory\" = 1, \"Disabled\" = 0, \"Sunday\" = 1, "
                      "\"Monday\" = 1, \"Tuesday\" = 1, \"Wednesday\" = 1, \"Thursday\" = 1, "
                      "\"Friday\" = 1, \"Saturday\" = 1");
  bench::Exec(db, "UPDATE " + bench::Quoted(schedule) +
                      " SET \"Date\" = " + std::to_string(kToday) +
                      ", \"Time\" = " + std::to_string(kFirstDue) + " + (\"ID\" - 1) * " +
                      std::to_string(kGap) + " WHERE \"ID\" <= " + std::to_string(kDueToday));
  bench::Exec(db, "DELETE FROM " + bench::Quoted(users));
  for (const char* user : {"ann", "bob"}) {
    bench::Exec(db, "INSERT INTO " + bench::Quoted(users) +
                        " (\"USER\", \"ID\", \"DATE\", \"TIME\", \"LASTRUNDATE\", "
                        "\"LASTRUNTIME\", \"SKIPNEXTTIME\", \"ADVANCEWARNDATE\", "
                        "\"ADVANCEWARNTIME\", \"ADVANCEWARNED\", \"DISABLED\", \"COMPLETED\", "
                        "\"SKIPPED\") SELECT '" +
                        user +
                        "', \"ID\", \"Date\", \"Time\", 0, 0, 0, 0, 0, 0, \"Disabled\", 0, 0 "
                        "FROM " +
                        bench::Quoted(schedule));
  }
  bench::Exec(db, "COMMIT");
  sqlite3_close(db);
  ACCESS_SCHEDULE->Open();
  ACCESS_VXUSD->Open();
}

// One mode's road, list and figures.
struct Mode {
  bool multi = false;
  DueTaskState state;
  CountingFrame frame;
  TaskView list;
  long rows = 0, user_rows = 0, refreshes = 0, list_rows = 0, list_user_rows = 0;
  double cpu = 0;

  Mode() {
    list.ranges = {TaskView::Range::Day};
    list.day = kToday;
  }
  void Enter() const {
    MULTIUSER = multi ? 1 : 0;
    GLO_USER = multi ? "ann" : "";
  }
  // The list as the window reads it: at its opening, and after an EVENT_RefreshSchedule.
  void RefreshList(bool refresh = true) {
    list.changed_rows_only = refresh;
    list.Reset(1);
    list.changed_rows_only = false;
    while (list.Next()) benchmark::DoNotOptimize(SCH.ID);
  }
  // Phase 3 at the clock's moment and the refreshes it asked for; answers the seconds taken.
  double Run(DueTaskTable& table) {
    Enter();
    const long rows_before = g_count.all(), user_before = g_count.user();
    const double cpu_before = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    frame.refreshes = 0;
    CheckNextTask(state, table, frame);
    const long list_before = g_count.all(), list_user_before = g_count.user();
    for (int i = 0; i < frame.refreshes; ++i) RefreshList();
    list_rows += g_count.all() - list_before;
    list_user_rows += g_count.user() - list_user_before;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ThreadCpuSeconds() - cpu_before;
    rows += g_count.all() - rows_before;
    user_rows += g_count.user() - user_before;
    refreshes += frame.refreshes;
    return seconds;
  }
};

// The runs after the lists' first reads, in both modes, and their figures.
void MeasureRuns(benchmark::State& state, test::FixedClock& clock) {
  bench::BenchServices services;
  ScopedScheduleServices scoped_services(services);
  BROWSESCHEDULETHREADQUEUE.Free();
  BROWSESCHEDULETHREADQUEUE.buffer.BROWSESCHEDULETHREAD = static_cast<std::int32_t>(THREAD());
  BROWSESCHEDULETHREADQUEUE.Add();
  DueTaskTableFiles table;
  Mode multi, single;
  multi.multi = true;
  // Each list as it stands when the window opens, one idle check in each mode and the first
  // refresh after a run, which reads every row: the road has not looked at the others' changes
  // before. The figures are those of the runs after it.
  for (Mode* mode : {&multi, &single}) {
    mode->Enter();
    mode->RefreshList(false);
    CheckNextTask(mode->state, table, mode->frame);
    RefreshTaskBrowsesAfterRun(mode->frame, table);
    mode->RefreshList();
  }
  int runs = 0;
  for (auto _ : state) {
    clock.Set(kToday, kFirstDue + runs * kGap);
    state.SetIterationTime(multi.Run(table));
    single.Run(table);
    ++runs;
  }
  MULTIUSER = 0;
  GLO_USER = "";
  BROWSESCHEDULETHREADQUEUE.Free();
  const double n = runs;
  for (const auto& [mode, name] : {std::pair{&multi, "multi"}, std::pair{&single, "single"}}) {
    const std::string prefix = std::string(name) + "_";
    state.counters[prefix + "rows"] = static_cast<double>(mode->rows) / n;
    state.counters[prefix + "vxusd_rows"] = static_cast<double>(mode->user_rows) / n;
    state.counters[prefix + "refreshes"] = static_cast<double>(mode->refreshes) / n;
    state.counters[prefix + "list_rows"] = static_cast<double>(mode->list_rows) / n;
    state.counters[prefix + "list_vxusd_rows"] = static_cast<double>(mode->list_user_rows) / n;
    state.counters[prefix + "cpu_us"] = mode->cpu * 1e6 / n;
    state.counters[prefix + "rows_per_min"] = static_cast<double>(mode->rows) / n * kRunsPerMinute;
  }
  state.counters["rows_ratio"] =
      single.rows > 0 ? static_cast<double>(multi.rows) / static_cast<double>(single.rows) : 0;
  state.counters["cpu_ratio"] = single.cpu > 0 ? multi.cpu / single.cpu : 0;
}

void BM_UserTaskRefreshAfterRun(benchmark::State& state) {
  // Counts from before the folder is made, so that every connection of the engine is counted.
  test::SqliteRowCount count(bench::StoredFile(VXUSD_TABLE()).second);
  g_count = {[&] { return count.all_rows(); }, [&] { return count.rows(); }};
  bench::TaskFolder folder(kTasks, kToday - 1);
  PrepareFolder();
  test::FixedClock clock(kToday, kFirstDue - 100);
  test::ScopedClock scoped_clock(clock);
  MeasureRuns(state, clock);
  ACCESS_VXUSD->Close();  // the folder's SCHEDULE goes with it
  g_count = {};
}
// Each iteration runs the next task of the day: no more than there are.
BENCHMARK(BM_UserTaskRefreshAfterRun)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void BM_UserTaskRefreshAfterRun_Server(benchmark::State& state) {
  const bool told = state.range(0) != 0;
  test::LocalPgCluster* cluster = test::LocalPgCluster::Get();
  if (!cluster) {
    state.SkipWithError("no database server");
    return;
  }
  const std::string database = test::LocalPgCluster::Name("vx_bench_refresh");
  bench::TaskFolder folder(kTasks, kToday - 1);
  PrepareFolder();
  ACCESS_VXUSD->Close();
  ACCESS_SCHEDULE->Close();
  const storage::ServerSettings settings = cluster->Settings(database);
  if (!cluster->FreshDatabase(database) || !CopyTables(settings, CopyDirection::ToServer).ok()) {
    state.SkipWithError("the folder could not be copied to the server");
    return;
  }
  const std::string users = storage::ServerTableName(VXUSD_TABLE().StoredName());
  if (told) cluster->Admin(storage::ChangeNoticeSql(VXUSD_TABLE()), database);
  std::optional<test::ServerRowCount> count;
  {
    const std::string oid = cluster->Scalar("SELECT '\"" + users + "\"'::regclass::oid", database);
    count.emplace(static_cast<Oid>(std::stoul(oid)));
  }
  g_count = {[&] { return count->all_rows(); }, [&] { return count->rows(); }};
  storage::InstallTableStore(storage::MakeServerStore(settings));
  ACCESS_SCHEDULE->Open();
  ACCESS_VXUSD->Open();
  {
    test::FixedClock clock(kToday, kFirstDue - 100);
    test::ScopedClock scoped_clock(clock);
    MeasureRuns(state, clock);
  }
  ACCESS_VXUSD->Close();
  ACCESS_SCHEDULE->Close();
  storage::InstallTableStore(nullptr);
  count.reset();
  g_count = {};
  cluster->Admin("DROP DATABASE IF EXISTS \"" + database + "\" WITH (FORCE)");
}
BENCHMARK(BM_UserTaskRefreshAfterRun_Server)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace
