// The storage engine on a database server as far away as a network makes it: every byte between
// the program and the local PostgreSQL cluster passes a proxy that holds it 2 ms each way
// (delay_proxy.h), so a round trip costs 4 ms and what counts is how many a read takes. Beside
// each engine read, plain libpq through the same proxy sends the one query a program written
// by hand would send for the same answer, on a connection of its own made once.
//
//   BM_ListWalk1000_Proxy/1    a list's walk of a table of 1,000 records, read whole in key
//                              order (framework/table_view.h) / one query for every row
//   BM_ListWalk1000_Proxy/0    the same walk by a caller that does not say how much it reads
//   BM_DueTaskCheck_Proxy      the due-task check of the tick over 10,000 tasks, none due
//                              (CheckNextTask) / one query for the first enabled dated task
//   BM_TaskListDay_Proxy       a task list's first page: the day's tasks as the list reads them
//                              (TaskView, the day's range) / one query for that day's rows
//   BM_TaskListThread_Proxy    the same page as a list window's thread reads it: its own
//                              connection made, the task table opened, the day read / a
//                              connection made and the one query
//
// Counters: ratio and median_ratio (engine / libpq), sqlite_us (libpq's time, as twin.h names
// every twin's), trips (the engine's round trips per read, counted by its connection) and
// plain_trips (libpq's, one per call that waits for the server). Goal: each ratio within 1.3.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_table.h"
#include "bench/due_task_doubles.h"
#include "bench/proxied_server.h"
#include "bench/twin.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/vx_files.h"
#include "framework/file_manager.h"
#include "framework/table_view.h"
#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/table_schedule_services.h"
#include "program/schedule/task_list_window.h"
#include "runtime/storage/file.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/server_store.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/local_pg_cluster.h"

namespace {

using namespace vx::storage;
using vx::bench::MeasureTwinsTimed;
using vx::bench::Seconds;

constexpr const char* kDatabase = "vx_trips";
constexpr int kWalkRecords = 1000;
constexpr int kTasks = 10000;
constexpr std::int32_t kToday = 80000;
constexpr int kTaskDays = 300;  // the tasks' dates spread over as many days after today

ServerSettings ThroughProxy() { return vx::bench::ThroughProxy(kDatabase); }
void Direct(const std::string& sql) { vx::bench::Direct(kDatabase, sql); }

// Plain libpq through the proxy.
class Plain : public vx::bench::PlainConnection {
 public:
  Plain() : PlainConnection(ThroughProxy()) {}
};

// Every column of each row of `r` decoded into `record` by the engine's codec, as a program of
// its own would read its records; the first column is the row's id.
void DecodeRows(PGresult* r, const TableDef& def, char* record) {
  for (int row = 0; row < PQntuples(r); ++row) {
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      const FieldDef& f = def.fields[i];
      const int column = static_cast<int>(i) + 1;
      if (IsText(f.type)) {
        SetFieldText(f, record,
                     std::string_view(PQgetvalue(r, row, column),
                                      static_cast<std::size_t>(PQgetlength(r, row, column))));
      } else {
        SetFieldInteger(f, record, std::atoll(PQgetvalue(r, row, column)));
      }
    }
    benchmark::DoNotOptimize(record);
  }
}

std::string Columns(const TableDef& def) {
  std::string out = "vx_pos";
  for (const FieldDef& f : def.fields) out += ", \"" + f.name + "\"";
  return out;
}

// The engine's round trips on this thread so far.
std::uint64_t Trips() { return InstalledServerConnection()->round_trips(); }

// Measures both sides and sets the round-trip counters.
template <class Engine, class Twin>
void Measure(benchmark::State& state, Plain& plain, Engine engine, Twin twin) {
  std::uint64_t engine_trips = 0, plain_trips = 0, runs = 0;
  MeasureTwinsTimed(
      state,
      [&] {
        const std::uint64_t before = Trips();
        const double seconds = Seconds(engine);
        engine_trips += Trips() - before;
        ++runs;
        return seconds;
      },
      [&] {
        const std::uint64_t before = plain.trips();
        const double seconds = Seconds(twin);
        plain_trips += plain.trips() - before;
        return seconds;
      },
      3);
  state.counters["trips"] = static_cast<double>(engine_trips) / static_cast<double>(runs);
  state.counters["plain_trips"] = static_cast<double>(plain_trips) / static_cast<double>(runs);
}

// A browse view read whole, as a list reads its rows, beside one query for the same rows.
void MeasureView(benchmark::State& state, vx::BrowseView& view, const TableDef& def,
                 const std::string& sql, const std::vector<std::string>& params) {
  Plain plain;
  std::vector<char> record(def.record_size);
  int read = 0, plain_read = 0;
  Measure(
      state, plain,
      [&] {
        view.Reset(1);
        for (read = 0; view.Next();) ++read;
      },
      [&] {
        PGresult* r = plain.Run(sql, params);
        DecodeRows(r, def, record.data());
        plain_read = PQntuples(r);
        PQclear(r);
      });
  state.counters["rows"] = read;
  state.counters["plain_rows"] = plain_read;
}

// A walk of a whole key order by a caller that says nothing of how much it will read.
class UntoldWalk final : public vx::BrowseView {
 public:
  UntoldWalk(File& file, const KeyDef& key) : file_(file), key_(key) {}
  void Reset(int) override { file_.Set(key_); }
  bool Next() override { return file_.Next() == 0; }
  long Position() const override { return static_cast<long>(file_.Position()); }
  bool Fetch(long position) override { return file_.GetPosition(position) == 0; }

 private:
  File& file_;
  const KeyDef& key_;
};

void BM_ListWalk1000_Proxy(benchmark::State& state) {
  ThroughProxy();
  const TableDef def = vx::bench::MakeBenchTable("walk\\!bench");
  File file(def);
  if (file.Create() != 0 || file.Open() != 0) throw std::runtime_error("no table");
  Direct(
      "INSERT INTO \"WALK!BENCH\" (\"Kind\", \"Day\", \"Seq\", \"Name\", \"Value\") "
      "SELECT g % 3, 80000 - (g * 7919) % 5000, g, 'Task ' || g % 977, g "
      "FROM generate_series(1, " +
      std::to_string(kWalkRecords) + ") g;ANALYZE \"WALK!BENCH\"");
  vx::TableView told(file, {&def.keys[0]});
  UntoldWalk untold(file, def.keys[0]);
  MeasureView(
      state, state.range(0) ? static_cast<vx::BrowseView&>(told) : untold, def,
      "SELECT " + Columns(def) + " FROM \"WALK!BENCH\" ORDER BY \"Kind\", \"Day\", \"Seq\", vx_pos",
      {});
  file.Close();
}
BENCHMARK(BM_ListWalk1000_Proxy)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The task table through the proxy, filled once: one task through the engine, the rest copies
// of it made by SQL on the server, each with an id, a description, a date within kTaskDays of
// today and a time, a quarter switched off.
void TaskTable() {
  static const bool filled = [] {
    ThroughProxy();
    vx::VX_Files_Load();
    vx::ACCESS_SCHEDULE->Open();
    vx::SCH = vx::SCHEDULE_RECORD{};
    vx::SCH.ID = 1;
    vx::SCH.TaskType = "Run Program";
    vx::SCH.ScheduleType = "Day of Week";
    vx::SCH.Date = kToday + 1;
    vx::SCH.Time = 1;
    vx::ACCESS_SCHEDULE->Insert();
    const TableDef& def = vx::SCHEDULE_TABLE();
    std::string columns, values;
    for (const FieldDef& f : def.fields) {
      const std::string name = "\"" + f.name + "\"";
      columns += (columns.empty() ? "" : ", ") + name;
      std::string value = name;
      if (f.name == "ID") value = "g";
      if (f.name == "Description") value = "'Task ' || g";
      if (f.name == "Date")
        value = std::to_string(kToday + 1) + " + g % " + std::to_string(kTaskDays);
      if (f.name == "Time") value = "(g % 1440) * 6000 + 1";
      if (f.name == "Disabled") value = "CASE WHEN g % 4 = 0 THEN 1 ELSE 0 END";
      values += (values.empty() ? "" : ", ") + value;
    }
    Direct("INSERT INTO \"VX97!S\" (" + columns + ") SELECT " + values +
           " FROM \"VX97!S\", generate_series(2, " + std::to_string(kTasks) +
           ") g;ANALYZE \"VX97!S\"");
    return true;
  }();
  benchmark::DoNotOptimize(filled);
}

void BM_DueTaskCheck_Proxy(benchmark::State& state) {
  TaskTable();
  vx::bench::CheckRig rig(kToday);
  Plain plain;
  const TableDef& def = vx::SCHEDULE_TABLE();
  // The first enabled task with a date or a time in the date key's order.
  const std::string sql = "SELECT " + Columns(def) +
                          " FROM \"VX97!S\" WHERE (\"Disabled\", \"Date\", \"Time\", vx_pos) "
                          "> (0, 0, 1, -9223372036854775808) AND \"Disabled\" = 0 ORDER BY "
                          "\"Disabled\", \"Date\", \"Time\", vx_pos LIMIT 1";
  auto row = std::make_unique<vx::SCHEDULE_RECORD>();
  Measure(
      state, plain, [&] { rig.Check(); },
      [&] {
        PGresult* r = plain.Run(sql, {});
        DecodeRows(r, def, reinterpret_cast<char*>(row.get()));
        PQclear(r);
      });
  state.counters["next_id"] = rig.due.current.ID;
  state.counters["plain_id"] = row->ID;
}
BENCHMARK(BM_DueTaskCheck_Proxy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TaskListDay_Proxy(benchmark::State& state) {
  TaskTable();
  vx::TaskView view;
  view.ranges = {vx::TaskView::Range::Day};
  view.day = kToday + 2;
  const TableDef& def = vx::SCHEDULE_TABLE();
  MeasureView(state, view, def,
              "SELECT " + Columns(def) +
                  " FROM \"VX97!S\" WHERE \"Date\" = $1 ORDER BY \"Date\", \"Time\", vx_pos",
              {std::to_string(view.day)});
}
BENCHMARK(BM_TaskListDay_Proxy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TaskListThread_Proxy(benchmark::State& state) {
  TaskTable();
  const ServerSettings s = ThroughProxy();
  const std::string info = "host=" + s.host + " port=" + s.port + " dbname=" + s.dbname +
                           " user=" + s.user + " password=" + s.password;
  const std::int32_t day = kToday + 2;
  const TableDef& def = vx::SCHEDULE_TABLE();
  const std::string sql =
      "SELECT " + Columns(def) +
      " FROM \"VX97!S\" WHERE \"Date\" = $1 ORDER BY \"Date\", \"Time\", vx_pos";
  std::uint64_t engine_trips = 0, runs = 0;
  int read = 0, plain_read = 0;
  MeasureTwinsTimed(
      state,
      [&] {
        // The list's thread: its connection goes when the thread ends, outside the figure.
        double seconds = 0;
        std::thread([&] {
          const auto start = std::chrono::steady_clock::now();
          vx::ACCESS_SCHEDULE->Open();
          vx::TaskView view;
          view.ranges = {vx::TaskView::Range::Day};
          view.day = day;
          view.Reset(1);
          for (read = 0; view.Next();) ++read;
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          engine_trips += Trips();
          vx::ACCESS_SCHEDULE->Close();
        }).join();
        ++runs;
        return seconds;
      },
      [&] {
        PGconn* conn = nullptr;
        const double seconds = Seconds([&] {
          conn = PQconnectdb(info.c_str());
          const std::string value = std::to_string(day);
          const char* values[] = {value.c_str()};
          PGresult* r = PQexecParams(conn, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
          std::vector<char> record(def.record_size);
          DecodeRows(r, def, record.data());
          plain_read = PQntuples(r);
          PQclear(r);
        });
        PQfinish(conn);
        return seconds;
      },
      2);
  // Both make one connection (its start-up and log-in), which the counts leave out.
  state.counters["trips"] = static_cast<double>(engine_trips) / static_cast<double>(runs);
  state.counters["plain_trips"] = 1;
  state.counters["rows"] = read;
  state.counters["plain_rows"] = plain_read;
}
BENCHMARK(BM_TaskListThread_Proxy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
