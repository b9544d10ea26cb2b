/*
 * Checks whether the system date jumped forward more than three days since the last recorded check
 * date. If it did, it starts a backup helper and warns the user, then records today as the new
 * last date. When logging and exit-code logging are both on, it walks the queue of started
 * programs and logs each ended program's exit code with its standard-error tail. It then releases
 * that program's handle and drops its queue record.
 */
#include "program/due_tasks/check_clock_and_exit_codes.h"

#include <string>

#include "datadll/dictionary/globals.h"
#include "platform/output_tail.h"
#include "program/common/command_line.h"
#include "program/common/exit_code_queue.h"
#include "program/common/task_log.h"
#include "program/common/task_road_services.h"
#include "runtime/dates.h"
#include "runtime/pictures.h"

namespace vx {
namespace {

// A forward jump of more than this many days is taken for a wrong system date.
constexpr std::int32_t kClockJumpDays = 3;

void StartBackup(TaskRoadServices& services) {
  platform::ProcessRequest backup;
  backup.argv = CommandArgv({"KVBBACK.EXE", "VX97.TPS"}, services.helper_folder);
  const platform::StartResult started = services.processes->Start(backup);
  // Only a handle that was started is released, and nothing here waits for the backup to end.
  if (started) services.processes->Release(started.handle);
}

void WarnOfClockJump(TaskRoadServices& services, std::int32_t today, std::int32_t now) {
  MessageBoxRequest box;
  box.caption = "Warning";
  box.icon = MessageIcon::Exclamation;
  box.text =
      "Warning!\r\rYou have set the system date forward more than 3 days.\r\r"
      "Tasks scheduled prior to " +
      FORMAT(today, "@D17") + " " + FORMAT(now, "@T7") +
      " will be executed immediately.  We recommend that you make a backup or change the "
      "date back to " +
      FORMAT(GLO_LASTCHECKDATE, "@D17") + " before pressing OK (on this warning message).";
  services.messages->Show(box);
}

void LogEndedPrograms(TaskRoadServices& services) {
  // Walks from the last record down, so deleting record i leaves the records still to read at
  // their positions.
  for (long i = ExitCodeQueue.Records(); i >= 1; --i) {
    ExitCodeQueue.Get(i);
    const platform::ProcessHandle handle = ExitCodeQueue.buffer.ProcessHandle;
    // An unreadable exit code is logged as -1 and removed; a program still running stays queued
    // for a later call.
    const long code = services.processes->ExitCode(handle).value_or(-1);
    if (code == platform::STILL_ACTIVE) continue;
    // What the program said last on its standard error goes with its code.
    const std::string said = platform::TakeOutputTail(ExitCodeQueue.buffer.ErrorTail);
    TaskLog("Code " + std::to_string(code) + " for " + ExitCodeQueue.buffer.ProgramName.str() +
                (said.empty() ? std::string() : ": " + said),
            "Program Exit");
    services.processes->Release(handle);
    ExitCodeQueue.Delete();
  }
}

}  // namespace

void CheckClockDate() {
  TaskRoadServices& services = CurrentTaskRoadServices();
  const std::int32_t today = TODAY();
  // Example: with a last date of day 100, today 104 gives 4 and warns, while today 103 gives 3 and
  // does not. A backward change never warns but still resets the date.
  if (today != GLO_LASTCHECKDATE) {
    // A last date of 0 was never set: nothing to compare with.
    if (GLO_LASTCHECKDATE != 0 && today - GLO_LASTCHECKDATE > kClockJumpDays) {
      StartBackup(services);
      WarnOfClockJump(services, today, CLOCK());
    }
    // Set only after the warning, whose text shows the old date.
    GLO_LASTCHECKDATE = today;
  }
}

void CheckClockAndExitCodes() {
  CheckClockDate();
  if (GLO_USELOG != 0 && GLO_LOGEXITCODES != 0) LogEndedPrograms(CurrentTaskRoadServices());
}

}  // namespace vx
