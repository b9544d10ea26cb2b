// Stand-ins for what the due-task check reaches beyond its tables, for benchmarks that run the
// check directly: schedule services that format a date as its number and add no copies, and a
// frame that takes the status text and tray tip and shows nothing. CheckRig holds them with the
// program's task tables and a clock fixed at noon of the given day, and runs the check.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "program/due_tasks/due_task.h"
#include "program/due_tasks/due_task_table.h"
#include "program/due_tasks/table_schedule_services.h"
#include "tests/support/fixed_clock.h"

namespace vx::bench {

class BenchServices final : public TableScheduleServices {
 public:
  void AddTaskCopy() override {}
  void ShowMessage(std::string_view, std::string_view) override {}
  std::string FormatDate(std::int32_t date) override { return std::to_string(date); }
};

// Main's side of the road with nothing shown; a benchmark that counts what the road posts
// overrides PostEvent.
class QuietFrame : public DueTaskFrame {
 public:
  void SetStatusText(std::string_view text, bool) override {
    benchmark::DoNotOptimize(text.size());
  }
  void SetTrayTip(std::string_view tip) override { benchmark::DoNotOptimize(tip.size()); }
  void RestoreFrame() override {}
  void StartTaskMessageThread(const TaskMessage&) override {}
  void ShowModalMessage(const TaskMessage&) override {}
  void PostEvent(int, std::int32_t) override {}
  void ShowNotice(const MessageBoxRequest&) override {}
};

struct CheckRig {
  explicit CheckRig(std::int32_t today)
      : clock(today, 12 * 360000 + 1), scoped_clock(clock), scoped_services(services) {}
  void Check() { CheckNextTask(due, table, frame); }

  test::FixedClock clock;
  test::ScopedClock scoped_clock;
  BenchServices services;
  ScopedScheduleServices scoped_services;
  DueTaskTableFiles table;
  QuietFrame frame;
  DueTaskState due;
};

}  // namespace vx::bench
