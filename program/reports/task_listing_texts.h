// What the full task listing says of a task beyond its stored fields, so that no line of it
// describes the task falsely: which of the recurrence switches its schedule type reads, what
// the task runs (a script as well as, or instead of, a program) and its script's steps.
#pragma once

#include <cstdint>
#include <string>

#include "datadll/dictionary/schedule_table.h"
#include "program/script_engine/script_steps.h"

namespace vx {

// The schedule types whose runs the weekday switches choose ("Day of Week", "Day of Month").
bool UsesWeekdays(const SCHEDULE_RECORD& task);
// The type whose runs the week-of-month switches (1st ... Last) choose: "Day of Month".
bool UsesWeeksOfMonth(const SCHEDULE_RECORD& task);
// The types that repeat every N units ("Custom" and any type the named rules do not take).
bool UsesEveryUnit(const SCHEDULE_RECORD& task);

// Whether a task's run goes on to its script: a program task ("Run Program", "Both").
bool RunsScript(const SCHEDULE_RECORD& task);
// The task type as the task runs: a program task with script steps and no program ("N/A")
// "Run Script", with both "Program and Script"; "Both" likewise "Message and Script" or
// "Both and Script". Any other task, or one without steps, shows its stored type.
std::string TaskTypeText(const SCHEDULE_RECORD& task, bool has_steps);

// The steps of task `id` one per line, numbered, each its action and its summary
// ("1. Start Program: /usr/bin/backup"), lines joined by "\r"; empty without steps.
std::string TaskScriptText(ScriptSteps& steps, std::int32_t id);

}  // namespace vx
