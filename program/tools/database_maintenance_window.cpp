/*
 * Shows a window that waits for the data folder to be free, then maintains the program's tables
 * and reports on them. Opening the window disables Start and calls run_when_free, which asks
 * FolderUsers who holds the folder and either runs at once or re-arms the window timer so each
 * tick asks again. After kWaitTicks ticks it gives up and enables Start. run drives the progress
 * bar through the maintenance callback, copies the report's tables into TableList for the list,
 * and records whether everything was sound. Start asks again before running; Start VX launches the
 * program and closes the window.
 */
#include "program/tools/database_maintenance_window.h"

#include <string>
#include <vector>

#include "framework/window_manager.h"
#include "platform/process.h"
#include "program/tools/data_backup.h"
#include "program/tools/data_maintenance.h"
#include "program/tools/server_maintenance.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/events.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

constexpr std::string_view kCaption = "Database Maintenance";
constexpr long kWaitTick = 50;   // hundredths between two looks whether the folder is free
constexpr int kWaitTicks = 120;  // one minute: VX closing its windows and tables takes seconds

class TableList final : public ListSource {
 public:
  std::vector<TableRecords> rows;
  std::size_t Records() const override { return rows.size(); }
  std::vector<std::string> Fields(std::size_t row) const override {
    return {rows[row].file, rows[row].table, std::to_string(rows[row].records)};
  }
};

// Callers pass a non-empty list; only the first holder is named.
std::string Holder(const std::vector<FolderUser>& users) {
  return users.front().program + " (process " + std::to_string(users.front().pid) + ")";
}

}  // namespace

bool DatabaseMaintenance(platform::ProcessLauncher& launcher, const fs::path& vx_program,
                         const storage::ServerSettings* server) {
  const fs::path data = fs::current_path();
  std::string status;
  TableList tables;
  bool sound = false;
  int waited = 0;

  Window window(kCaption);
  window.String("Data folder: " + data.string());
  window.String(status, "@s250");
  Control& bar = window.Progress(0, 100);
  bar.Hide();  // shown while the files are done
  window.Prompt("&Tables:");
  Control& list =
      window.List("70L(2)|M~File~@s20@100L(2)|M~Table~@s32@50R(2)|M~Records~@n12@").From(&tables);
  Control& start = window.Button("&Start");
  Control& start_vx = window.Button("Start &VX");
  start_vx.Disable();
  Control& close = window.Button("&Close");
  window.SetCancelButton(close);

  WindowManager manager(window);
  const WindowProcedureScope scope("DatabaseMaintenance", manager);
  manager.CancelControl = close;

  // Start stays disabled while this runs, so a second press cannot start it again; Start VX is
  // enabled only once a run has finished.
  const auto run = [&] {
    start.Disable();
    bar.Value("0");
    bar.Unhide();
    const auto progress = [&](std::size_t done, std::size_t total, const std::string& what) {
      // Percent of steps done: 4 of 12 shows 33; a total of 0 shows 100 rather than dividing by
      // zero.
      bar.Value(std::to_string(total == 0 ? 100 : done * 100 / total));
      status = what + "...";
      window.Display();
    };
    const MaintenanceReport report = MaintainProgramTables(data, server, progress);
    bar.Hide();
    tables.rows = report.tables;
    list.Display();
    // A report with no files does not count as sound, even without problems.
    sound = report.ok() && !report.files.empty();
    status = MaintenanceSummary(report);
    window.Display();
    start.Enable();
    start_vx.Enable();
    window.Select(start_vx);
  };
  // Runs at once when nobody holds the folder; else waits for VX to have closed.
  const auto run_when_free = [&] {
    const std::vector<FolderUser> users = FolderUsers(data);
    if (users.empty()) {
      // The polling timer is stopped before the long run, so no tick calls this again while it
      // works.
      window.Timer(0);
      run();
      return;
    }
    // At 50 hundredths a tick, 120 ticks are one minute; after that polling stops and the user
    // must press Start.
    if (waited++ < kWaitTicks) {
      status = "Waiting for " + Holder(users) + " to close the data folder...";
      window.Timer(kWaitTick);
    } else {
      window.Timer(0);
      status = Holder(users) + " still has the data folder open.  Close it, then press Start.";
      start.Enable();
    }
    window.Display();
  };

  manager.On(EVENT_OpenWindow, [&] {
    start.Disable();
    run_when_free();
  });
  manager.On(EVENT_Timer, run_when_free);
  manager.OnAccepted(start, [&] {
    // Asked again, since a program may have opened the folder after the wait ended.
    if (const std::vector<FolderUser> users = FolderUsers(data); !users.empty()) {
      MESSAGE(Holder(users) +
                  " has the data folder open.  Close it before the data files are maintained.",
              std::string(kCaption), MessageIcon::Exclamation);
      return;
    }
    run();
  });
  manager.OnAccepted(start_vx, [&] {
    platform::ProcessRequest request;
    request.argv = {vx_program.string()};
    request.folder = data;
    const platform::StartResult started = launcher.Start(request);
    if (!started) {
      MESSAGE("Could not start " + vx_program.string() + ".", std::string(kCaption),
              MessageIcon::Exclamation);
      return;
    }
    // The started process is let go rather than waited for, and closing the window lets
    // DatabaseMaintenance return `sound`.
    launcher.Release(started.handle);
    manager.PostClose();
  });
  manager.Run();
  return sound;
}

}  // namespace vx
