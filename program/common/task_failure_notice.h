// Telling the user that a task's run failed (its program did not start, its mail was not sent,
// a program its script started failed) without holding the thread the run is on: the failure is
// written to the event log, and its box is shown aside (TaskRoadServices::show_notice), so that
// Main's tick, and every other task, goes on while the box waits to be read on a machine nobody
// watches. Boxes of one cause do not pile up: while the box of a task and cause is open, the same
// failure again is logged but shows no second box.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/message_box.h"

namespace vx {

struct TaskFailure {
  std::int32_t task_id = 0;  // the task whose run failed; 0 when the run is no task's
  std::string cause;         // what failed, in words that tell one cause from another
  std::string log_label;     // the event log's line
  std::string log_text;
  MessageBoxRequest box;
};

// Logs the failure and shows its box aside, unless a box of the same task and cause is still
// open. True when the box was shown.
bool TellTaskFailure(const TaskFailure& failure);

}  // namespace vx
