// "Schedule in Brief" over 1,000,000 tasks in date order, previewed as the program runs it: the
// preview question answered Yes, the progress window until the first page is made, then the
// previewer on that page while the rest are made behind it on its timer. Timed: from the start
// of the run until the previewer shows its first page (as its thread settles). Counters: the
// time until the last page is made (the page count final), the pages, the tick's worst
// lateness (another runtime thread's timer asks for a tick every hundredth, as Main's would
// every second: lateness is the longest gap beyond that) until the first page and until the
// last, beside its lateness in ten seconds of the ticker alone before the run (the machine's
// own share), how often a tick was more than 100 ms late in each, and the resident memory when the
// first page shows and how much it grows while the other pages are made. The twin reads the same
// rows in the same order with plain SQLite: "ratio" is the first page's time over the plain read of
// every row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>

#include "bench/schedule_brief_run.h"
#include "bench/task_folder.h"
#include "bench/twin.h"
#include "runtime/dates.h"
#include "runtime/storage/record_codec.h"
#include "tests/support/test_driver.h"

namespace {

using namespace vx;
using Clock = std::chrono::steady_clock;

constexpr int kTasks = 1000000;
constexpr double kTickSeconds = 0.01;  // the ticker's timer
// The phases of a run the ticker's lateness is kept for.
constexpr int kAlone = 0, kToFirstPage = 1, kToLastPage = 2;

// The rows in date order by plain SQLite, each read into a task record; answers how many.
long PlainRead(const std::string& file) {
  const storage::TableDef& tasks = SCHEDULE_TABLE();
  sqlite3* db = bench::OpenPlain(file);
  sqlite3_stmt* select = bench::PlainTasksInDateOrder(db);
  SCHEDULE_RECORD task;
  long rows = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    char* record = reinterpret_cast<char*>(&task);
    for (std::size_t i = 0; i < tasks.fields.size(); ++i)
      storage::ReadField(select, static_cast<int>(i), tasks.fields[i], record);
    ++rows;
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_ReportFirstPage(benchmark::State& state) {
  bench::TaskFolder& folder = bench::SharedTaskFolder(kTasks, DATE(6, 12, 2026), 0);
  long pages = 0, plain_rows = 0;
  double all_made = 0, late[3] = {}, rss_first = 0, rss_growth = 0;
  double ticks[3] = {}, over_100ms[3] = {};
  double plain_total = 0;
  bench::MeasureTwinsTimed(
      state,
      [&] {
        TestDriver ui(std::chrono::minutes(20));
        ui.AnswerMessage(BUTTON_YES);
        // The ticker alone for a while first: its lateness then is the machine's, not the run's.
        bench::TickGaps gaps;
        Clock::time_point start;
        ui.Start([&] {
          bench::StartTicker(gaps);
          SleepFor(std::chrono::seconds(10));
          gaps.phase = kToFirstPage;
          start = Clock::now();
          bench::RunScheduleBrief();
        });
        DriverWindow preview = ui.WaitWindow("Print Preview");
        gaps.phase = kToLastPage;
        const double first = std::chrono::duration<double>(preview.SettledAt() - start).count();
        const double rss_at_first = ResidentMegabytes();
        double rss_peak = rss_at_first;
        pages = bench::WaitLastPage(preview,
                                    [&] { rss_peak = std::max(rss_peak, ResidentMegabytes()); });
        all_made += std::chrono::duration<double>(Clock::now() - start).count();
        gaps.phase = -1;
        preview.Control("&Close").Press();
        ui.Finish();
        for (int phase : {kAlone, kToFirstPage, kToLastPage}) {
          late[phase] = std::max(late[phase], gaps.LongestSeconds(phase) - kTickSeconds);
          ticks[phase] += gaps.ticks[phase];
          over_100ms[phase] += gaps.over_110ms[phase];
        }
        rss_first = std::max(rss_first, rss_at_first);
        rss_growth = std::max(rss_growth, rss_peak - rss_at_first);
        return first;
      },
      [&] {
        const double seconds = bench::Seconds([&] { plain_rows = PlainRead(folder.twin); });
        plain_total += seconds;
        return seconds;
      },
      0);
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["all_pages_s"] = all_made / n;
  state.counters["all_pages_ratio"] = plain_total > 0 ? all_made / plain_total : 0;
  state.counters["tick_late_alone_ms"] = late[kAlone] * 1e3;
  state.counters["tick_late_to_first_ms"] = late[kToFirstPage] * 1e3;
  state.counters["tick_late_to_last_ms"] = late[kToLastPage] * 1e3;
  // Ticks more than 100 ms late per 10,000 ticks, alone and while the pages are made.
  state.counters["late_ticks_alone_per_10k"] =
      ticks[kAlone] > 0 ? over_100ms[kAlone] * 1e4 / ticks[kAlone] : 0;
  state.counters["late_ticks_making_per_10k"] =
      ticks[kToLastPage] > 0 ? over_100ms[kToLastPage] * 1e4 / ticks[kToLastPage] : 0;
  state.counters["rss_at_first_page_mb"] = rss_first;
  state.counters["rss_growth_after_mb"] = rss_growth;
  if (plain_rows != kTasks) state.SkipWithError("the twin read another number of rows");
}
BENCHMARK(BM_ReportFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
