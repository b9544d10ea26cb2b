// Loading scripts into the active script queue: a task's own steps when the task runs, and a
// script file named by a "Start Script" step.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/script_engine/script_steps.h"
#include "runtime/message_box.h"

namespace vx {

// Appends the steps of task task_id, as stored and in sequence order, to the active script
// queue, timed from the script's start moment, then a "**End**" entry when any step was queued.
// A walk that cannot be positioned is logged "Set Error: " (label "Script"); a failed read,
// the first one included, shows "Error executing script: ". Returns the number of steps queued.
int LoadTaskScript(std::int32_t task_id, ScriptSteps& steps, MessageReporter& messages);

// Loads the script file file_name into the active script queue for task SCH.ID. The head of the
// queue is the "Start Script" step being run; the rest of its script runs up to the "**End**"
// that closes it, and other tasks' scripts wait behind that. Only the first letter of mode
// counts: "I" runs the file's steps first and then the rest of the queue; "A" runs the rest of
// the queue first and the file's steps after it, closed by a "**End**" entry; "J" (and any
// other letter) replaces the rest of its own script by the file's steps and keeps the scripts
// behind it. The head is left out in every mode.
// Blank lines and comments are passed over. Lines of no known action are not queued; they are
// told once for the file ("Import Error": how many, the first few, the file). A file that
// cannot be opened is told as a file error naming it ("File Access Error"), and nothing of it
// is queued; the queue is still rearranged by the mode. A file that would make the queue longer
// than kScriptQueueLimit ends the running script ("Script Error"), as "Exit Script" does. Each
// of these is shown through messages and written to the event log.
void StartScript(std::string_view mode, std::string_view file_name, ScriptFile& file,
                 MessageReporter& messages);

}  // namespace vx
