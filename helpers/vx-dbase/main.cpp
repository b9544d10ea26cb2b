// vx-dbase: database maintenance of the data folder.
//
//   vx-dbase
//
// Run in the data folder (VX's "File Manager" starts it there, then ends itself), whose tables it
// opens where VX keeps them. Waits until no program holds a file of the folder open, then checks
// every data file, rebuilds its keys, compacts it and counts the records of its tables; in a
// folder that names a database server, opens each of the server's tables as VX does and counts
// its records (the server keeps its keys and space itself). With a display, a window shows the
// progress, the tables and the outcome and offers to start VX again; without one, the outcome goes
// to standard output. Exit status: 0 every file sound, 2 problems found (or no data files), 3 the
// folder stayed in use.
//
//   vx-dbase --to-server | --from-server
//
// Copies the data folder's tables to the database server the folder names (PATHS.INI's SERVER
// entry or its VXSERVER.INI), or the server's tables back into the folder's files, each table's
// records counted on both sides. Exit status: 0 copied whole, 2 a problem (named on stderr).
//
//   vx-dbase --set-up-server ROLE
//
// Run once by the server's administrator, in a data folder that names the server and connects
// as the administrator: makes every table of the program on the server, owned by the
// administrator, and grants ROLE (the role every member of the team is granted) what the
// program needs of them and no more: reading and writing records, never making, changing or
// dropping a table; marks the database multi-user, so that every member's VX keeps its own
// state of each task. Run again after an upgrade that adds tables, and after --to-server.
// Exit status as above.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "datadll/dictionary/vx_files.h"
#include "frontend/qt/display_probe.h"
#include "frontend/qt/run_with_qt.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "program/common/data_server.h"
#include "program/tools/data_backup.h"
#include "program/tools/data_maintenance.h"
#include "program/tools/database_maintenance_window.h"
#include "program/tools/server_copy.h"
#include "program/tools/server_maintenance.h"
#include "program/tools/server_set_up.h"

namespace {

int RunWithoutWindow(const std::filesystem::path& data) {
  const vx::storage::ServerSettings* server = vx::ProgramTablesServer();
  for (int waited = 0; !vx::FolderUsers(data).empty(); ++waited) {
    if (waited == 60) {
      const vx::FolderUser user = vx::FolderUsers(data).front();
      std::fprintf(stderr, "vx-dbase: %s (process %d) still has the data folder open\n",
                   user.program.c_str(), static_cast<int>(user.pid));
      return 3;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (server) vx::VX_Files_Load();
  const vx::MaintenanceReport report = vx::MaintainProgramTables(data, server);
  if (server) vx::VX_Files_Unload();
  for (const vx::TableRecords& table : report.tables)
    std::printf("%s %s: %lld records\n", table.file.c_str(), table.table.c_str(),
                static_cast<long long>(table.records));
  std::printf("vx-dbase: %s\n", vx::MaintenanceSummary(report).c_str());
  return report.ok() && !report.files.empty() ? 0 : 2;
}

// The server the folder names; none (said on stderr) when it names none or cannot be used.
std::optional<vx::storage::ServerSettings> NamedServer(const std::filesystem::path& data) {
  const vx::DataServerChoice choice = vx::DataServerOf(data);
  if (!choice.settings) {
    std::fprintf(stderr, "vx-dbase: %s\n",
                 choice.problem.empty() ? "the data folder names no database server"
                                        : choice.problem.c_str());
  }
  return choice.settings;
}

int SetUpServer(const std::filesystem::path& data, const std::string& role) {
  const std::optional<vx::storage::ServerSettings> server = NamedServer(data);
  if (!server) return 2;
  vx::VX_Files_Load();
  const vx::SetUpReport report = vx::SetUpServerTables(*server, role);
  vx::VX_Files_Unload();
  for (const std::string& table : report.made) std::printf("%s: made\n", table.c_str());
  for (const std::string& problem : report.problems)
    std::fprintf(stderr, "vx-dbase: %s\n", problem.c_str());
  if (report.ok())
    std::printf(
        "vx-dbase: %zu tables owned by you; %s may read and write their records; multi-user "
        "mode is on for every member\n",
        report.tables, role.c_str());
  return report.ok() ? 0 : 2;
}

int CopyWithServer(const std::filesystem::path& data, vx::CopyDirection direction) {
  const std::optional<vx::storage::ServerSettings> server = NamedServer(data);
  if (!server) return 2;
  vx::VX_Files_Load();
  const vx::CopyReport report = vx::CopyTables(*server, direction);
  vx::VX_Files_Unload();
  for (const vx::TableRecords& table : report.tables)
    std::printf("%s: %lld records\n", table.table.c_str(), static_cast<long long>(table.records));
  for (const std::string& problem : report.problems)
    std::fprintf(stderr, "vx-dbase: %s\n", problem.c_str());
  return report.ok() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  ::umask(077);
  const std::filesystem::path data = std::filesystem::current_path();
  if (argc == 2 && std::string_view(argv[1]) == "--to-server")
    return CopyWithServer(data, vx::CopyDirection::ToServer);
  if (argc == 2 && std::string_view(argv[1]) == "--from-server")
    return CopyWithServer(data, vx::CopyDirection::FromServer);
  if (argc == 3 && std::string_view(argv[1]) == "--set-up-server")
    return SetUpServer(data, argv[2]);
  // The tables are where VX keeps them: the server's when the folder names one.
  if (const std::string problem = vx::UseProgramTables(); !problem.empty()) {
    std::fprintf(stderr, "vx-dbase: %s\n", problem.c_str());
    return 2;
  }
  if (!vx::qt::DisplayAvailable()) return RunWithoutWindow(data);
  bool sound = false;
  const int run = vx::qt::RunWithQt(argc, argv, [&] {
    vx::VX_Files_Load();
    sound = vx::DatabaseMaintenance(vx::platform::SystemProcesses(),
                                    vx::platform::RunningProgramFolder() / "VX",
                                    vx::ProgramTablesServer());
    vx::VX_Files_Unload();
  });
  return run != 0 ? run : sound ? 0 : 2;
}
