/*
 * Decides, before any table opens, whether the data folder's database may be used.
 * CheckDatabaseAtStart sorts the result of storage::CheckDataFile: a missing or sound file goes
 * on, an empty one goes on after a notice, and every other state gets one box from UnusableBox and
 * then a halt. BackupAdvice supplies the backup wording that several of these messages share.
 */
#include "program/shell/start_up_database.h"

#include <filesystem>
#include <string>

#include "program/shell/start_helper.h"
#include "program/windows/program_errors.h"
#include "runtime/storage/data_file_check.h"
#include "runtime/storage/stored_name.h"

namespace vx {
namespace {

using storage::DataFileCheck;
using storage::DataFileState;

// Serves both to name the maintenance program in the damaged-database text and to start it from
// CheckDatabaseAtStart.
constexpr CommandSplit kMaintenance{"VX_DBASE.EXE", ""};

// The backups are looked for in "Backup" beside the database, so a file at /data/VX97.TPS points
// to /data/Backup. The text starts in lower case because it is placed mid-sentence.
std::string BackupAdvice(const DataFileCheck& check) {
  const std::filesystem::path backups = std::filesystem::path(check.path).parent_path() / "Backup";
  return "restore the latest backup with the backup program (" +
         HelperProgramPath({"KVBBACK.EXE", "VX97.TPS"}).string() + "; the backups are in " +
         backups.string() + ")";
}

// The state is checked in a fixed order: another program's file, then a blocked journal, then a
// file SQLite can open, and last a plain unreadable file.
MessageBoxRequest UnusableBox(const DataFileCheck& check) {
  const std::string closes = "  Varnodex closes now and leaves the file as it is.";
  if (check.state == DataFileState::Foreign) {
    return {"Not a Varnodex Database",
            "The file " + check.path +
                " is another program's database, so Varnodex does not use it.  Move it "
                "away, or start Varnodex in another folder." +
                closes,
            MessageIcon::Exclamation, BUTTON_OK, BUTTON_OK};
  }
  if (check.state == DataFileState::JournalBlocked) {
    // The database itself is sound: only what stands beside it is in the way.
    return {"Database Journal Blocked",
            "Varnodex cannot use its database " + check.path + ": " + check.reason +
                ".  Only a plain file, or nothing, may stand there: the database's changes are "
                "never written through a link.\n\nRemove it and start Varnodex again." +
                closes,
            MessageIcon::Exclamation, BUTTON_OK, BUTTON_OK};
  }
  const std::string cannot =
      "Varnodex cannot read its database " + check.path + ": " + check.reason + ".\n\n";
  // Only this box asks Yes/No, with No as the default, so a careless Enter does not start the
  // maintenance program.
  if (check.sqlite) {
    // A database the maintenance program can look at: its check and rebuilt keys mend most damage.
    return {"Database Damaged",
            cannot + "The maintenance program (" + HelperProgramPath(kMaintenance).string() +
                ") checks the database and rebuilds its keys, which mends most damage; if it "
                "cannot mend it, " +
                BackupAdvice(check) + "." + closes + "\n\nStart the maintenance program now?",
            MessageIcon::Exclamation, BUTTON_YES | BUTTON_NO, BUTTON_NO};
  }
  std::string advice = BackupAdvice(check);
  // Capitalised here because the advice opens a sentence; the string always starts with "restore",
  // so index 0 exists.
  advice[0] = 'R';
  return {"Database Unreadable",
          cannot + advice +
              ", or move the file away so that Varnodex makes a new, empty database." + closes,
          MessageIcon::Exclamation, BUTTON_OK, BUTTON_OK};
}

}  // namespace

bool CheckDatabaseAtStart() {
  const DataFileCheck check = storage::CheckDataFile(
      storage::ResolveOnDisk(storage::ParseStoredName("VX97", storage::Driver::TopSpeed).path));
  ErrorClass& errors = ProgramErrors();
  switch (check.state) {
    case DataFileState::Missing:
    case DataFileState::Ours:
      return true;
    // The start goes on: the file becomes a new database, and the box only points to the way back
    // to tasks it may have held.
    case DataFileState::Empty: {
      std::string advice = BackupAdvice(check);
      errors.Show({"New Database",
                   "The database " + check.path +
                       " is empty (0 bytes): Varnodex makes a new, empty database in it.  "
                       "If your tasks were kept in it, close Varnodex and " +
                       advice + ".",
                   MessageIcon::Information, BUTTON_OK, BUTTON_OK});
      return true;
    }
    // These states fall through to the box and halt below the switch.
    case DataFileState::NotAFile:
    case DataFileState::Unreadable:
    case DataFileState::Foreign:
    case DataFileState::JournalBlocked:
      break;
  }
  const MessageBoxRequest box = UnusableBox(check);
  // Only the Yes/No box can answer BUTTON_YES; the buttons test keeps an OK box from starting the
  // maintenance program.
  if (errors.Show(box) == BUTTON_YES && box.buttons != BUTTON_OK) StartHelperProgram(kMaintenance);
  // Halt exits with kExitDatabaseUnusable, so the return below is reached only when a halt handler
  // returns.
  errors.Halt(kExitDatabaseUnusable, "Cannot use the database " + check.path + ": " + check.reason);
  return false;
}

}  // namespace vx
