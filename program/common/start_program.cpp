#include "program/common/start_program.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "platform/output_tail.h"
#include "platform/shell_open.h"
#include "platform/window_mode_watch.h"
#include "program/common/command_line.h"
#include "program/common/exit_code_queue.h"
#include "program/common/start_failure.h"
#include "program/common/task_failure_notice.h"
#include "program/common/task_log.h"
#include "program/common/task_road_services.h"
#include "runtime/fixed_string.h"
#include "runtime/threads.h"

namespace vx {

Queue<ExitCodeQueue_RECORD> ExitCodeQueue;

namespace {

// How long a start waits for another thread to finish starting a program or loading a script.
constexpr auto kScriptLockPatience = std::chrono::seconds(3);

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LowerVerb(std::string_view verb) {
  std::string out(ClipView(verb));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out.substr(0, 4);
}

// Holds the script-loading flag for one call. The wait for another holder is measured on the
// monotonic clock, so a change of the system time can neither stretch nor cut it.
class ScriptLoadingLock {
 public:
  ScriptLoadingLock() {
    const auto deadline = std::chrono::steady_clock::now() + kScriptLockPatience;
    while (ADDINGSCRIPTING != 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        TaskLog("Lock Error", "Scripting");
        break;
      }
      SleepFor(std::chrono::milliseconds(5));  // without the runtime lock: the holder can finish
    }
    ADDINGSCRIPTING = 1;
  }
  ~ScriptLoadingLock() { ADDINGSCRIPTING = 0; }
  ScriptLoadingLock(const ScriptLoadingLock&) = delete;
  ScriptLoadingLock& operator=(const ScriptLoadingLock&) = delete;
};

// The opener's error number for a failed start.
int StartErrorCode(const platform::StartResult& start) {
  if (start.folder_error) return platform::SHELL_PATH_NOT_FOUND;
  switch (start.error) {
    case ENOENT:
    case ENOTDIR:
      return platform::SHELL_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return platform::SHELL_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
      return platform::SHELL_OUT_OF_MEMORY;
    default:
      return platform::SHELL_NO_ASSOCIATION;
  }
}

struct Started {
  platform::ProcessHandle handle = 0;  // a started program; 0 for an opened document or link
  int code = 0;                        // 32 or more: started
  std::string reason;                  // why the last reading tried could not start
  bool folder_error = false;           // the start folder is at fault
};

platform::ProcessPriority Priority(const TaskProgramRequest& request) {
  if (request.default_priority) return platform::ProcessPriority::Normal;
  switch (request.priority) {
    case 1:
      return platform::ProcessPriority::Idle;
    case 3:
      return platform::ProcessPriority::High;
    default:
      return platform::ProcessPriority::Normal;
  }
}

// A new program is given no window mode on X11: the watch applies a minimised, maximised or
// no-focus mode to the program's first window once it appears, and where none appears in time (or
// no window manager could be asked) the event log says the mode was not applied.
void WatchWindowMode(TaskRoadServices& services, platform::ProcessHandle handle,
                     platform::ShowMode mode, const std::string& program) {
  if (services.window_modes == nullptr || !platform::WindowModeWatch::Applies(mode)) return;
  services.window_modes->Watch(
      services.processes->ProcessId(handle), mode, [program](platform::WindowModeOutcome outcome) {
        if (outcome == platform::WindowModeOutcome::NoWindow) {
          TaskLog("No window of " + program + " appeared in time: its window mode is not applied",
                  "Run Program");
        } else if (outcome == platform::WindowModeOutcome::Refused) {
          TaskLog("No window manager applies the window mode of " + program, "Run Program");
        }
      });
}

// Tries the readings of the command in turn: each as a program, and a reading without
// parameters (a document, a folder, a link) through the opener as well, unless it is a program
// or script that lacks its execute permission (the opener would show its text).
Started StartCommand(const TaskProgramRequest& request, std::string_view command,
                     std::int32_t show_mode, TaskRoadServices& services, int error_output) {
  Started result{0, platform::SHELL_FILE_NOT_FOUND, "No program was named."};
  const std::string verb = request.ignore_verb ? std::string("open") : LowerVerb(request.verb);
  const std::string folder(ClipView(request.folder));
  for (const CommandSplit& split : CommandSplits(command)) {
    std::string program_failure;
    if (!platform::IsLink(split.file)) {
      platform::ProcessRequest start;
      start.argv = CommandArgv(split, services.helper_folder);
      start.folder = folder;
      start.show = static_cast<platform::ShowMode>(show_mode);
      start.priority = Priority(request);
      start.environment = request.environment;
      start.error_output = error_output;
      const platform::StartResult spawned = services.processes->Start(start);
      if (spawned) {
        WatchWindowMode(services, spawned.handle, start.show, split.file);
        return {spawned.handle, platform::SHELL_OPENED, {}};
      }
      result.code = StartErrorCode(spawned);
      result.reason = program_failure = ProgramStartFailure(spawned, split.file, folder);
      result.folder_error = spawned.folder_error;
      if (spawned.folder_error) return result;  // no reading starts in a missing folder
    }
    if (split.parameters.empty() && !IsProgramWithoutExecutePermission(split.file, folder)) {
      platform::ShellOpenRequest open;
      open.target = split.file;
      open.verb = verb;
      open.folder = folder;
      {
        // The opener may wait for the desktop's helper to settle; other threads run meanwhile.
        RuntimeUnlocked unlocked;
        result.code = services.shell->Open(open);
      }
      if (result.code >= 32) return result;
      result.reason = OpenFailure(result.code, split.file, program_failure);
    }
  }
  return result;
}

// The pipe that keeps the last line of a logged program's standard error; none when exit codes
// are not logged or the caller reads the program's standard error itself.
platform::OutputTail ErrorTailFor(const TaskProgramRequest& request) {
  if (GLO_USELOG == 0 || GLO_LOGEXITCODES == 0 || request.error_output >= 0) return {};
  return platform::OpenOutputTail();
}

// Tells that the command could not be started: in the event log, and in a box shown aside,
// once per task, command and reason while it is open. The folder is named as well as the reason: a
// wrong start folder is as common a cause as a wrong program.
void TellNotStarted(const TaskProgramRequest& request, const std::string& command,
                    const Started& started) {
  std::string text = "Could not start " + command + ".\n\n" + started.reason;
  if (!started.folder_error) {
    std::string folder(ClipView(request.folder));
    if (folder.empty()) {
      std::error_code ec;
      folder = std::filesystem::current_path(ec).string();
    }
    text += "\n\nStart folder: " + folder;
  }
  TaskFailure failure;
  failure.task_id = request.failing_task_id != 0 ? request.failing_task_id : request.task_id;
  failure.cause = "start " + command + ": " + started.reason;
  failure.log_label = "Program Not Started";
  failure.log_text = started.reason;
  failure.box.caption = "Error Code " + std::to_string(started.code);
  failure.box.text = std::move(text);
  failure.box.icon = MessageIcon::Exclamation;
  TellTaskFailure(failure);
}

// Keeps a started program for the caller and for the exit-code log, or lets it go. When both
// keep it, the log holds a handle of its own, so the caller may wait on, end or release its
// handle without taking the program from the log, and the other way round.
void KeepProgram(const TaskProgramRequest& request, std::string_view command,
                 platform::ProcessHandle handle, int error_tail, TaskRoadServices& services) {
  platform::ProcessHandle logged = 0;
  if (GLO_USELOG != 0 && GLO_LOGEXITCODES != 0) {
    logged = request.handle_out != nullptr ? services.processes->Share(handle) : handle;
    if (logged != 0) {
      ExitCodeQueue.buffer.ProcessHandle = logged;
      ExitCodeQueue.buffer.ProgramName = command;
      ExitCodeQueue.buffer.ErrorTail = error_tail;
      ExitCodeQueue.Add();
      error_tail = 0;
    }
  }
  if (error_tail != 0) platform::TakeOutputTail(error_tail);
  if (request.handle_out != nullptr) {
    *request.handle_out = handle;
  } else if (logged == 0) {
    services.processes->Release(handle);
  }
}

}  // namespace

TaskProgramRequest DueTaskProgram(std::int32_t task_id, std::string command, std::string folder) {
  TaskProgramRequest request;
  request.task_id = task_id;
  request.command = std::move(command);
  request.folder = std::move(folder);
  return request;
}

bool StartTaskProgram(const TaskProgramRequest& request, const std::function<void()>& after_start) {
  TaskRoadServices& services = CurrentTaskRoadServices();
  ScriptLoadingLock lock;
  const std::string command(ClipView(request.command));

  if (Upper(command).starts_with("VXCHAIN")) {
    const Started chained = StartCommand(request, command, 1, services, request.error_output);
    if (chained.handle != 0) services.processes->Release(chained.handle);
    if (services.close_program) services.close_program();
    return chained.code >= 32;
  }

  const std::int32_t show_mode = request.force_normal ? 1 : request.show_mode;
  TaskLog(request.command, "Run Program");

  if (Upper(command) != "N/A") {
    ACTIVEQUEUE.buffer.PRGNAME = command;
    platform::OutputTail tail = ErrorTailFor(request);
    const Started started =
        StartCommand(request, command, show_mode, services,
                     tail.write_end >= 0 ? tail.write_end : request.error_output);
    if (tail.write_end >= 0) ::close(tail.write_end);  // the program holds its own
    // The last program started, for the script steps queued after it: its handle, or the
    // opener's result for a document or link.
    ACTIVEQUEUE.buffer.PRGHANDLE =
        static_cast<std::uint32_t>(started.handle != 0 ? started.handle : started.code);
    if (started.handle != 0) {
      KeepProgram(request, command, started.handle, tail.id, services);
    } else if (tail.id != 0) {
      platform::TakeOutputTail(tail.id);
    }
    if (started.code < 32) {
      TellNotStarted(request, command, started);
      return false;
    }
  }

  if (after_start) after_start();
  return true;
}

}  // namespace vx
