/*
 * Works out what the full listing says of a task beyond its stored fields: which recurrence
 * switches its schedule type reads, whether its run goes on to a script, the type as it actually
 * runs, and its script's steps as numbered text. TaskTypeText and TaskScriptText both rely on
 * RunsScript and on the command test below.
 */
#include "program/reports/task_listing_texts.h"

#include <string_view>

#include "program/recurrence/schedule_texts.h"
#include "program/script_engine/describe_script_step.h"
#include "runtime/fixed_string.h"
#include "runtime/text_functions.h"

namespace vx {
namespace {

// A program task's command that starts nothing: the task only runs its script.
bool NoProgram(const SCHEDULE_RECORD& task) {
  // Clipping and upper-casing first means a blank command or "n/a " with trailing spaces both
  // count as no program.
  const std::string command = UPPER(CLIP(task.Command.view()));
  return command.empty() || command == "N/A";
}

}  // namespace

bool UsesWeekdays(const SCHEDULE_RECORD& task) {
  return IsScheduleType(task, "Day of Week") || IsScheduleType(task, "Day of Month");
}

bool UsesWeeksOfMonth(const SCHEDULE_RECORD& task) { return IsScheduleType(task, "Day of Month"); }

bool UsesEveryUnit(const SCHEDULE_RECORD& task) {
  // The next-run rules take every type they do not name as one of N units.
  for (std::string_view named : {"Once", "Monthly", "Yearly", "Day of Week", "Day of Month"}) {
    if (IsScheduleType(task, named)) return false;
  }
  return true;
}

bool RunsScript(const SCHEDULE_RECORD& task) {
  return task.TaskType == "Run Program" || task.TaskType == "Both";
}

std::string TaskTypeText(const SCHEDULE_RECORD& task, bool has_steps) {
  const std::string stored = CLIP(task.TaskType.view());
  if (!has_steps || !RunsScript(task)) return stored;
  // For example, "Run Program" with command "N/A" and two steps shows "Run Script"; with a real
  // command it shows "Program and Script".
  if (task.TaskType == "Run Program") return NoProgram(task) ? "Run Script" : "Program and Script";
  return NoProgram(task) ? "Message and Script" : "Both and Script";
}

std::string TaskScriptText(ScriptSteps& steps, std::int32_t id) {
  std::string text;
  int number = 0;
  steps.ForEachStep(id, [&](const SCRIPTING_RECORD& step) {
    // The separator goes only between steps, so two steps give "1. A\r2. B: summary" with no
    // leading or trailing "\r".
    if (!text.empty()) text += '\r';
    text += std::to_string(++number) + ". " + CLIP(step.Action.view());
    const std::string summary = DescribeScriptStep(step);
    if (!summary.empty()) text += ": " + summary;
    return true;
  });
  return text;
}

}  // namespace vx
