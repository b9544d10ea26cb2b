// The pieces the report benchmarks share: "Schedule in Brief" run over the task table in date
// order as the program runs it, another runtime thread's timer that notes its longest gap
// between ticks meanwhile, the wait for the previewer's last page, and the plain-SQLite
// statement that reads the same rows in the same order for the twins.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "bench/task_folder.h"
#include "bench/twin.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "framework/table_view.h"
#include "program/reports/report_run.h"
#include "program/reports/schedule_report_layouts.h"
#include "runtime/events.h"
#include "runtime/threads.h"
#include "runtime/window/window.h"
#include "tests/support/test_driver.h"

namespace vx::bench {

// The longest gaps between two ticks of a timer, by phase of a benchmark (its own numbering);
// a phase outside 0..3 is not measured.
struct TickGaps {
  std::atomic<int> phase{0};
  std::atomic<long> longest_us[4] = {};
  std::atomic<long> ticks[4] = {};
  std::atomic<long> over_110ms[4] = {};  // gaps of more than 100 ms beyond a hundredth's tick

  double LongestSeconds(int of_phase) const { return longest_us[of_phase] / 1e6; }
};

// Starts a runtime thread whose window's timer asks for a tick every hundredth and notes in
// `gaps` the longest gap between two of its ticks in each phase. It ends with the program.
inline void StartTicker(TickGaps& gaps) {
  START([&gaps] {
    Window ticker("Ticker");
    ticker.Timer(1);
    ticker.Open();
    auto last = std::chrono::steady_clock::now();
    while (ticker.Accept()) {
      if (EVENT() != EVENT_Timer) continue;
      const auto now = std::chrono::steady_clock::now();
      const long gap = static_cast<long>(
          std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
      const int phase = gaps.phase;
      if (phase >= 0 && phase < 4) {
        if (gap > gaps.longest_us[phase]) gaps.longest_us[phase] = gap;
        ++gaps.ticks[phase];
        if (gap > 110000) ++gaps.over_110ms[phase];
      }
      last = now;
    }
  });
}

// "Schedule in Brief" over every task in date order, on the calling runtime thread.
inline void RunScheduleBrief() {
  std::string status;
  report::ReportLayout layout = BriefLayout("Schedule in Brief", SCH, status);
  ReportRun run("PrintScheduleBrief", layout);
  ACCESS_SCHEDULE->Open();
  TableView view(ACCESS_SCHEDULE->file(), {&SCH_KEYDATE});
  run.Run(view, 1, static_cast<std::size_t>(ACCESS_SCHEDULE->file().Records()), {},
          [&] { status = TaskStatusText(SCH); });
  ACCESS_SCHEDULE->Close();
}

// The previewer's page count: "Page 1 of 17..." while pages are being made.
inline std::string PageCount(const DriverWindow& preview) {
  return preview.ControlNumber(preview.Control("&Previous").Number() + 1).Text();
}

// Waits until the previewer's count is final, every page made, calling `meanwhile` between
// looks (every 20 ms); answers the number of pages.
template <class Meanwhile>
long WaitLastPage(const DriverWindow& preview, Meanwhile meanwhile) {
  std::string count = PageCount(preview);
  while (count.ends_with("...")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    meanwhile();
    count = PageCount(preview);
  }
  return std::stol(count.substr(count.rfind(' ') + 1));
}

// Every field of every task in the report's order, on a plain connection to `db`.
inline sqlite3_stmt* PlainTasksInDateOrder(sqlite3* db) {
  const storage::TableDef& tasks = SCHEDULE_TABLE();
  std::string columns;
  for (const storage::FieldDef& f : tasks.fields)
    columns += (columns.empty() ? "" : ", ") + Quoted(f.name);
  return PreparePlain(db, "SELECT " + columns + " FROM " + Quoted(StoredFile(tasks).second) +
                              " ORDER BY \"Date\", \"Time\", rowid");
}

}  // namespace vx::bench
