/*
 * Checks whether this computer may run a task's program, logs and stops when it may not, and
 * otherwise starts the program through StartTaskProgram. The callback given to StartTaskProgram
 * queues the task's script once the program has started.
 */
#include "program/due_tasks/run_task_program.h"

#include <string>

#include "program/common/task_log.h"
#include "program/common/task_road_services.h"
#include "program/due_tasks/task_program_author.h"
#include "program/script_engine/script_tables.h"
#include "program/script_engine/start_script.h"

namespace vx {
namespace {

void QueueTaskScript(std::int32_t task_id, TaskRoadServices& services) {
  if (services.steps != nullptr) {
    // When the road's services hold no script rows, the script loads into a local
    // ScriptingTableSteps, which is dropped when this call returns.
    LoadTaskScript(task_id, *services.steps, *services.messages);
  } else {
    ScriptingTableSteps steps;
    LoadTaskScript(task_id, steps, *services.messages);
  }
}

}  // namespace

bool RunTaskProgram(const TaskProgramRequest& request) {
  // Task id 0 names no task, so it skips the author check, and the callback queues no script for
  // it.
  if (request.task_id != 0) {
    if (const std::string refusal = TaskProgramRefusal(request.task_id); !refusal.empty()) {
      TaskLog(request.command + " not run: " + refusal, "Run Program");
      return false;
    }
  }
  return StartTaskProgram(request, [&request] {
    if (request.task_id != 0) QueueTaskScript(request.task_id, CurrentTaskRoadServices());
  });
}

}  // namespace vx
