// vx-backup: backs up data files into a dated folder, and restores earlier backups.
//
//   vx-backup FILE...
//
// Run in the data folder. Each named file (matched without regard to letter case) is copied
// into "Backup/<YYYY-MM-DD>" there ("Backup/<YYYY-MM-DD>-2" ... when that exists already).
// Databases are copied through SQLite, so a copy taken while the scheduler writes is whole;
// other files are copied as they are. The copies hold the users' passwords, so the backup
// folders are 0700 and the copies 0600 whatever the umask. With a display, a window then says
// what was copied and where, lists the earlier backups and restores a chosen one; without one,
// the outcome goes to standard output. Exit status: 0 all copied, 1 bad command line, 2 a file
// could not be copied (the others still are).
//
// In a data folder whose tables are on a database server (a team's), the files named are not
// there: the program's tables are dumped from the server into data files of a new dated folder
// instead (see program/tools/server_backup.h), and the outcome is said in a box or on standard
// output, with how the dump is put back.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datadll/dictionary/vx_files.h"
#include "frontend/qt/display_probe.h"
#include "frontend/qt/run_with_qt.h"
#include "program/common/data_server.h"
#include "program/tools/backup_restore_window.h"
#include "program/tools/data_backup.h"
#include "program/tools/server_backup.h"
#include "runtime/storage/table_backend.h"
#include "runtime/window/dialogs.h"

namespace {

int BackUpServer(int argc, char** argv, vx::storage::ServerSettings server) {
  // The dump's files are the engine's own while the server is read beside them.
  vx::storage::InstallTableStore(nullptr);
  vx::VX_Files_Load();
  const vx::BackupOutcome outcome = vx::BackUpServerTables(std::filesystem::current_path(), server);
  vx::VX_Files_Unload();
  const std::string summary = vx::ServerBackupSummary(outcome, server);
  if (!vx::qt::DisplayAvailable()) {
    std::fprintf(outcome.ok() ? stdout : stderr, "vx-backup: %s\n", summary.c_str());
  } else {
    const int run = vx::qt::RunWithQt(argc, argv, [&] {
      vx::MESSAGE(summary, "Backup",
                  outcome.ok() ? vx::MessageIcon::Information : vx::MessageIcon::Exclamation);
    });
    if (run != 0) return run;
  }
  return outcome.ok() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vx-backup FILE...\n");
    return 1;
  }
  // Everything this program creates is its user's alone, from the moment it is created.
  ::umask(077);
  const std::vector<std::string> names(argv + 1, argv + argc);
  // The tables are where VX keeps them: the server's when the folder names one.
  if (const std::string problem = vx::UseProgramTables(); !problem.empty()) {
    std::fprintf(stderr, "vx-backup: %s\n", problem.c_str());
    return 2;
  }
  if (const vx::storage::ServerSettings* server = vx::ProgramTablesServer())
    return BackUpServer(argc, argv, *server);
  if (!vx::qt::DisplayAvailable()) {
    const vx::BackupOutcome outcome = vx::BackUpDataFiles(std::filesystem::current_path(), names);
    if (!outcome.error.empty()) std::fprintf(stderr, "vx-backup: %s\n", outcome.error.c_str());
    for (const std::string& name : outcome.copied)
      std::printf("vx-backup: %s backed up to %s\n", name.c_str(), outcome.folder.c_str());
    for (const std::string& name : outcome.failed)
      std::fprintf(stderr, "vx-backup: cannot copy %s\n", name.c_str());
    return outcome.ok() ? 0 : 2;
  }
  bool whole = false;
  const int run = vx::qt::RunWithQt(argc, argv, [&] {
    vx::VX_Files_Load();
    whole = vx::BackupRestore(names);
    vx::VX_Files_Unload();
  });
  return run != 0 ? run : whole ? 0 : 2;
}
