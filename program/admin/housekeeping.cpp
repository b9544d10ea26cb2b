/*
 * Runs the Housekeeping window: one tab whose buttons each start a database or interface clean-up.
 * Housekeeping lets the user in only past the system password, builds the window, runs it on the
 * caller's thread and, once it is gone, refreshes the open task lists. Init opens three tables for
 * the window's life and Kill closes just those it opened. Every removing command asks first, with
 * No preselected; rescheduling and assigning run at once, between Update and Reset(true).
 */
#include "program/admin/admin_windows.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/relation_manager.h"
#include "framework/request_globals.h"
#include "framework/window_manager.h"
#include "program/admin/housekeeping_tasks.h"
#include "program/common/password_validation.h"
#include "program/common/refresh_task_lists.h"
#include "program/due_tasks/reschedule_all_tasks.h"
#include "program/script_engine/script_queue.h"
#include "program/windows/tab_colours.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/ini_file.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr const char* kTitle = "Housekeeping";

// True only for Yes; any other answer, the preselected No included, leaves everything as it was.
bool Confirmed(std::string_view question) {
  return MESSAGE(question, kTitle, MessageIcon::Question, BUTTON_YES | BUTTON_NO, BUTTON_NO) ==
         BUTTON_YES;
}

// "Disabled tasks removed." when every record went; otherwise what could not be removed, and why.
void Report(const HousekeepingResult& result, std::string_view done, std::string_view what) {
  // With failures the message counts both sides, e.g. failed 3 and removed 5 give "3 disabled
  // tasks could not be removed (5 removed)." followed by the error text.
  if (result.failed == 0) {
    MESSAGE(done, kTitle, MessageIcon::Information);
    return;
  }
  MESSAGE(std::to_string(result.failed) + " " + std::string(what) + " could not be removed (" +
              std::to_string(result.removed) + " removed).\r\n\r\nError:  " + result.error,
          kTitle, MessageIcon::Exclamation);
}

// Build comes before Run: it lays out the controls and records their numbers, which Wire then uses
// to register each command.
class HousekeepingWindow final : public WindowManager {
 public:
  explicit HousekeepingWindow(Window& window) : WindowManager(window) {}

  void Build();
  Level Init() override;
  Level Kill() override;

 private:
  void Wire();  // the commands, each registered for its control
  void RemovePositions();

  TabColours tabs_;
  std::vector<RelationManager*> opened_;  // the tables this window opened, closed by Kill
  // Control numbers set by Build; zero until then.
  int disabled_ = 0, completed_ = 0, todo_ = 0, redate_ = 0, positions_ = 0, scripts_ = 0,
      assign_ = 0;
};

void HousekeepingWindow::Build() {
  Window& w = window();
  Control& tab = w.Sheet().Tab("Housekeeping");
  Control& database = tab.Group("Database Housekeeping");
  database.String("If a service uses this same database, stop it from the system's service");
  database.String("manager before any of these operations.");
  Control& database_buttons = database.Grid(2);
  disabled_ = database_buttons.Button("Clear all disabled tasks");
  completed_ = database_buttons.Button("Clear all completed tasks");
  todo_ = database_buttons.Button("Clear To Do list");
  redate_ = database_buttons.Button("Reschedule All Tasks");
  // Every group's buttons in the same two columns.
  Control& face = tab.Group("Interface Housekeeping").Arrange(Arrangement::Grid, 2);
  positions_ = face.Button("Reset saved window settings");
  scripts_ = face.Button("Clear current script queue");
  Control& groups = tab.Group("Groups Housekeeping").Arrange(Arrangement::Grid, 2);
  assign_ = groups.Button("Assign current user to all tasks");
  // An empty string fills the second cell beside the lone button.
  groups.String("");
  // Close is both the manager's cancel control and the window's cancel button.
  CancelControl = w.Button("Cl&ose").Icon("EXIT.ICO");
  w.SetCancelButton(CancelControl);
  Wire();
}

Level HousekeepingWindow::Init() {
  WindowManager::Init();
  // Only tables whose Open answers 0 are recorded, so Kill never closes a table this window failed
  // to open.
  for (RelationManager* table : {RELATE_CONFIGURATION, RELATE_SCHEDULE, RELATE_TODO}) {
    if (table->Open() == 0) opened_.push_back(table);
  }
  Open();
  tabs_.Colour(window());
  return Level_Benign;
}

Level HousekeepingWindow::Kill() {
  tabs_.Release();
  WindowManager::Kill();
  for (RelationManager* table : opened_) table->Close();
  return Level_Benign;
}

void HousekeepingWindow::RemovePositions() {
  // The windows open now write their places again when they close.
  const std::filesystem::path file = ResolveIniPath(".\\POSITION.INI");
  // The error_code overload reports failure instead of throwing; a file that is already gone is
  // not a failure, so the success message follows.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (ec) {
    MESSAGE("The saved window positions could not be removed.\r\n\r\nError:  " + ec.message() +
                "  File: " + file.string(),
            kTitle, MessageIcon::Exclamation);
    return;
  }
  MESSAGE("All saved window positions have been removed", kTitle, MessageIcon::Information);
}

void HousekeepingWindow::Wire() {
  OnAccepted(disabled_, [] {
    if (Confirmed("Remove disabled tasks?")) {
      Report(RemoveFlaggedTasks(TaskFlag::Disabled), "Disabled tasks removed.", "disabled tasks");
    }
  });
  OnAccepted(completed_, [] {
    if (Confirmed("Remove completed tasks?")) {
      Report(RemoveFlaggedTasks(TaskFlag::Completed), "Completed tasks removed.",
             "completed tasks");
    }
  });
  OnAccepted(todo_, [] {
    if (Confirmed("Clear To Do list?"))
      Report(ClearToDoList(), "To Do list removed.", "to-do items");
  });
  // Rescheduling asks no confirmation; Update comes before it and Reset(true) after, as for
  // assigning below.
  OnAccepted(redate_, [this] {
    Update();
    RescheduleAllTasks_GetDate();
    Reset(true);
  });
  OnAccepted(positions_, [this] {
    if (Confirmed("Reset saved window settings?")) RemovePositions();
  });
  OnAccepted(scripts_, [] {
    if (Confirmed("Remove active scripts?")) {
      ScriptQueue.Free();
      MESSAGE("All active scripts have been removed", kTitle, MessageIcon::Information);
    }
  });
  OnAccepted(assign_, [this] {
    Update();
    Process_AssignCurrentUserToAllTasks();
    Reset(true);
  });
}

}  // namespace

void Housekeeping() {
  // A refused password ends here with the request marked cancelled, before any window or table
  // opens.
  if (fPasswordValidation() == 0) {
    SetCurrentResponse(RequestCancelled);
    return;
  }
  {
    Window window(kTitle);
    HousekeepingWindow manager(window);
    manager.Build();
    const WindowProcedureScope scope("Housekeeping", manager);
    manager.Run();
  }
  // The open task lists show what was removed or re-dated.
  RefreshTaskLists();
}

}  // namespace vx
