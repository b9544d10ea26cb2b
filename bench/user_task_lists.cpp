// The task lists in multi-user mode beside single-user mode and plain libpq, on a database server
// as far away as a network makes it: every byte passes a proxy that holds it 2 ms each way
// (delay_proxy.h), so a round trip costs 4 ms.
//
// The tables: 10,000 tasks spread over the days after today and the benchmark's argument (100
// or 10,000) dated today, each with a row of its own state for ann and for bob (VXUSD), dated
// as the task. A list is "Scheduled Tasks" over today (TaskView, the day's range), read whole
// as the list window reads it:
//
//   BM_UserTaskListDay_Proxy/N       the list's first read (its page as it opens)
//   BM_UserTaskListRefresh_Proxy/N   the list's read after a run of this program wrote one
//                                    task's row: in multi-user mode ann's row of the task,
//                                    which the road notes (user_row_changes.h); in single-user
//                                    mode the task itself
//
// Each is read in single-user mode, in multi-user mode as ann, and by plain libpq: one query on
// a connection of its own that answers the multi-user list (the day's tasks joined to ann's
// rows; after a run, the task the run wrote joined to her row), prepared in the round trip of
// its first run.
//
// Counters, per read: rows (sent by the server), reads (statements answered with rows) and
// trips (round trips) of each (single_, multi_, plain_), and the ratios multi / single of each
// and of the median time (time_ratio; both timed in the same run, alternately, so the machine's
// load touches both alike). The benchmark's time is the multi-user read's.
// Aim: multi-user within 2x of single-user in rows, reads and round trips; a first read in one
// or two round trips; a refresh that reads the rows the run wrote.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/proxied_server.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/user_tables.h"
#include "datadll/dictionary/vx_files.h"
#include "framework/file_manager.h"
#include "program/common/user_row_changes.h"
#include "program/schedule/task_list_window.h"
#include "runtime/storage/server_store.h"
#include "tests/support/server_row_count.h"

namespace {

using namespace vx;
using namespace vx::storage;

constexpr const char* kDatabase = "vx_user_lists";
constexpr int kOtherTasks = 10000;
constexpr std::int32_t kToday = 80000;
constexpr int kOtherDays = 300;

ServerSettings ThroughProxy() { return vx::bench::ThroughProxy(kDatabase); }
void Direct(const std::string& sql) { vx::bench::Direct(kDatabase, sql); }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
std::string TaskTable() { return Quoted(ServerTableName(SCHEDULE_TABLE().StoredName())); }
std::string UserTable() { return Quoted(ServerTableName(VXUSD_TABLE().StoredName())); }

// The tables for `today` tasks dated today, made once per size: one task and one row through
// the engine (which makes the tables), the rest by SQL on the server.
void Tables(int today) {
  static int made = -1;
  if (made == today) return;
  made = today;
  ThroughProxy();
  static const bool loaded = [] {
    VX_Files_Load();
    return true;
  }();
  (void)loaded;
  for (FileManager* table : {ACCESS_SCHEDULE, ACCESS_VXUSD}) {
    if (table->file().Create() != 0) throw std::runtime_error("the tables cannot be made");
  }
  std::string columns, values;
  for (const FieldDef& f : SCHEDULE_TABLE().fields) {
    std::string value =
        f.type == FieldType::String || f.type == FieldType::CString || f.type == FieldType::Memo
            ? "''"
            : "0";
    if (f.name == "ID") value = "g";
    if (f.name == "Description") value = "'Task ' || g";
    if (f.name == "TaskType") value = "'Run Program'";
    if (f.name == "ScheduleType") value = "'Day of Week'";
    if (f.name == "Category") value = "'Work'";
    if (f.name == "Command") value = "'/usr/bin/true --task ' || g";
    if (f.name == "Date")
      value = "CASE WHEN g <= " + std::to_string(today) + " THEN " + std::to_string(kToday) +
              " ELSE " + std::to_string(kToday + 1) + " + g % " + std::to_string(kOtherDays) +
              " END";
    if (f.name == "Time") value = "(g % 1440) * 6000 + 1";
    columns += (columns.empty() ? "" : ", ") + Quoted(f.name);
    values += (values.empty() ? "" : ", ") + value;
  }
  const int tasks = today + kOtherTasks;
  // The tables as the engine made them hold nothing yet.
  Direct("INSERT INTO " + TaskTable() + " (" + columns + ") SELECT " + values +
         " FROM generate_series(1, " + std::to_string(tasks) + ") g");
  // Each user's row takes the task's state, as a row given to a member does.
  Direct("INSERT INTO " + UserTable() +
         " (\"USER\", \"ID\", \"DATE\", \"TIME\", \"LASTRUNDATE\", \"LASTRUNTIME\", "
         "\"SKIPNEXTTIME\", \"ADVANCEWARNDATE\", \"ADVANCEWARNTIME\", \"ADVANCEWARNED\", "
         "\"DISABLED\", \"COMPLETED\", \"SKIPPED\") SELECT u, \"ID\", \"Date\", \"Time\", 0, 0, 0, "
         "0, 0, 0, 0, 0, 0 FROM " +
         TaskTable() + ", unnest(ARRAY['ann', 'bob']) u;ANALYZE " + TaskTable() + ";ANALYZE " +
         UserTable());
}

// Plain libpq through the proxy, with its one query.
class Plain {
 public:
  explicit Plain(std::string sql) : conn_(ThroughProxy()), sql_(std::move(sql)) {}

  // Runs the query and reads every value of its rows; answers the rows.
  int Run(const std::vector<std::string>& params) {
    PGresult* result = conn_.Run(sql_, params);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) throw std::runtime_error("the query failed");
    const int rows = PQntuples(result);
    std::size_t bytes = 0;
    for (int row = 0; row < rows; ++row) {
      for (int c = 0; c < PQnfields(result); ++c) bytes += std::strlen(PQgetvalue(result, row, c));
    }
    benchmark::DoNotOptimize(bytes);
    PQclear(result);
    return rows;
  }
  std::uint64_t trips() const { return conn_.trips(); }

 private:
  vx::bench::PlainConnection conn_;
  std::string sql_;
};

// The multi-user list's answer in one query: the tasks with ann's state, those of `where`.
std::string JoinedTasks(const std::string& where) {
  std::string columns = "s.vx_pos";
  for (const FieldDef& f : SCHEDULE_TABLE().fields) columns += ", s." + Quoted(f.name);
  for (const FieldDef& f : VXUSD_TABLE().fields) columns += ", u." + Quoted(f.name);
  return "SELECT " + columns + " FROM " + TaskTable() + " s LEFT JOIN " + UserTable() +
         " u ON u.\"ID\" = s.\"ID\" AND u.\"USER\" = 'ann' WHERE " + where +
         " ORDER BY coalesce(u.\"DATE\", s.\"Date\"), coalesce(u.\"TIME\", s.\"Time\"), s.vx_pos";
}

// One side's figures: the reads measured, and what they cost.
struct Side {
  long rows = 0, reads = 0;
  std::uint64_t trips = 0;
  int shown = 0;
  std::vector<double> seconds;
  double Median() {
    std::sort(seconds.begin(), seconds.end());
    return seconds.empty() ? 0 : seconds[seconds.size() / 2];
  }
};

void Enter(bool multi) {
  MULTIUSER = multi ? 1 : 0;
  GLO_USER = multi ? "ann" : "";
}

// The engine's figures of `read`, in the mode given, added to `side`.
template <class Read>
void Engine(Side& side, bool multi, test::ServerRowCount& count, Read read) {
  Enter(multi);
  ServerConnection* conn = InstalledServerConnection();
  count.Clear();
  const std::uint64_t trips = conn->round_trips();
  const auto start = std::chrono::steady_clock::now();
  side.shown = read();
  side.seconds.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  side.trips += conn->round_trips() - trips;
  side.rows += count.all_rows();
  side.reads += count.reads();
}

template <class Read>
void PlainSide(Side& side, Plain& plain, Read read) {
  const std::uint64_t trips = plain.trips();
  const auto start = std::chrono::steady_clock::now();
  side.shown = read();
  side.seconds.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  side.rows += side.shown;
  side.trips += plain.trips() - trips;
  side.reads += 1;
}

void Report(benchmark::State& state, Side& single, Side& multi, Side& plain, int runs) {
  const double n = runs;
  for (auto& [side, name] :
       {std::pair{&single, "single_"}, std::pair{&multi, "multi_"}, std::pair{&plain, "plain_"}}) {
    state.counters[std::string(name) + "rows"] = static_cast<double>(side->rows) / n;
    state.counters[std::string(name) + "reads"] = static_cast<double>(side->reads) / n;
    state.counters[std::string(name) + "trips"] = static_cast<double>(side->trips) / n;
    state.counters[std::string(name) + "shown"] = side->shown;
    state.counters[std::string(name) + "ms"] = side->Median() * 1e3;
  }
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  state.counters["rows_ratio"] =
      ratio(static_cast<double>(multi.rows), static_cast<double>(single.rows));
  state.counters["reads_ratio"] =
      ratio(static_cast<double>(multi.reads), static_cast<double>(single.reads));
  state.counters["trips_ratio"] =
      ratio(static_cast<double>(multi.trips), static_cast<double>(single.trips));
  state.counters["time_ratio"] = ratio(multi.Median(), single.Median());
}

// The list over today, read whole as the window reads it; answers the tasks shown.
int ReadList(TaskView& list, bool refresh) {
  list.changed_rows_only = refresh;
  list.Reset(1);
  list.changed_rows_only = false;
  int shown = 0;
  while (list.Next()) ++shown;
  return shown;
}

// The server's number of VXUSD, whose rows the count tells apart (every table's are counted).
Oid UserTableOid() {
  return static_cast<Oid>(std::stoul(vx::bench::ProxiedCluster(kDatabase).Scalar(
      "SELECT '" + UserTable() + "'::regclass::oid", kDatabase)));
}

// The tables for a size, the lists of today in each mode and the count of what they read, with
// the tables a list window holds open on its thread for its life.
struct Lists {
  explicit Lists(int today) : count((Tables(today), UserTableOid())) {
    RELATE_SCHEDULE->Open();
    for (TaskView* list : {&single, &multi}) {
      list->ranges = {TaskView::Range::Day};
      list->day = kToday;
    }
  }
  ~Lists() {
    Enter(false);
    RELATE_SCHEDULE->Close();
  }
  Lists(const Lists&) = delete;
  Lists& operator=(const Lists&) = delete;

  test::ServerRowCount count;
  TaskView single, multi;
};

// Reads each side once an iteration, each engine read after `wrote(run, multi)` (a run's
// writes, before a refresh), the plain query with `params(run)`; then reports the figures.
template <class Wrote, class Params>
void MeasureSides(benchmark::State& state, Lists& lists, Plain& plain, bool refresh, Wrote wrote,
                  Params params) {
  Side single, multi, plain_side;
  int runs = 0;
  for (auto _ : state) {
    wrote(runs, false);
    Engine(single, false, lists.count, [&] { return ReadList(lists.single, refresh); });
    wrote(runs, true);
    Engine(multi, true, lists.count, [&] { return ReadList(lists.multi, refresh); });
    PlainSide(plain_side, plain, [&] { return plain.Run(params(runs)); });
    state.SetIterationTime(multi.seconds.back());
    ++runs;
  }
  Report(state, single, multi, plain_side, runs);
}

void BM_UserTaskListDay_Proxy(benchmark::State& state) {
  Lists lists(static_cast<int>(state.range(0)));
  Plain plain(JoinedTasks("coalesce(u.\"DATE\", s.\"Date\") = $1"));
  const std::vector<std::string> params = {std::to_string(kToday)};
  // Each side's statements prepared on its connection before the figures.
  Side warm;
  Engine(warm, false, lists.count, [&] { return ReadList(lists.single, false); });
  Engine(warm, true, lists.count, [&] { return ReadList(lists.multi, false); });
  PlainSide(warm, plain, [&] { return plain.Run(params); });
  MeasureSides(
      state, lists, plain, false, [](int, bool) {}, [&](int) { return params; });
}
BENCHMARK(BM_UserTaskListDay_Proxy)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A run's writes as the road makes them: in multi-user mode ann's row of task `id` (noted), in
// single-user mode the task; its time moves on a minute and back, so it stays today.
void RunWrote(bool multi, std::int32_t id, int run) {
  Enter(multi);
  if (multi) {
    ACCESS_VXUSD->Open();
    US = VXUSD_RECORD{};
    US.ID = id;
    US.USER = "ann";
    if (ACCESS_VXUSD->TryFetch(US_KEYID) != 0) throw std::runtime_error("no row");
    US.TIME += run % 2 ? 6000 : -6000;
    NoteUserRowChanged(id);
    ACCESS_VXUSD->Update();
    ACCESS_VXUSD->Close();
    return;
  }
  SCH.ID = id;
  if (ACCESS_SCHEDULE->TryFetch(SCH_KEYID) != 0) throw std::runtime_error("no task");
  SCH.Time += run % 2 ? 6000 : -6000;
  ACCESS_SCHEDULE->Update();
}

void BM_UserTaskListRefresh_Proxy(benchmark::State& state) {
  const int today = static_cast<int>(state.range(0));
  Lists lists(today);
  Plain plain(JoinedTasks("s.\"ID\" = ANY($1::bigint[])"));
  // The lists as they open, then one refresh each so that every statement is prepared.
  Side warm;
  for (const bool multi : {false, true}) {
    TaskView& list = multi ? lists.multi : lists.single;
    Engine(warm, multi, lists.count, [&] { return ReadList(list, false); });
    RunWrote(multi, 1, 0);
    Engine(warm, multi, lists.count, [&] { return ReadList(list, true); });
  }
  // Each run writes the next of today's tasks.
  const auto id = [&](int run) { return 1 + run % today; };
  MeasureSides(
      state, lists, plain, true, [&](int run, bool multi) { RunWrote(multi, id(run), run + 1); },
      [&](int run) { return std::vector<std::string>{"{" + std::to_string(id(run)) + "}"}; });
}
BENCHMARK(BM_UserTaskListRefresh_Proxy)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
