/*
 * Backs up the server's tables into a new dated folder below the data folder's Backup, and words
 * the outcome for the user. The copy engine writes its data files in the current folder, so the
 * backup briefly makes the new folder current, copies the tables from the server, and then returns
 * to the folder it was in.
 */
#include "program/tools/server_backup.h"

#include <system_error>

#include "program/tools/server_copy.h"

namespace vx {

BackupOutcome BackUpServerTables(const std::filesystem::path& data,
                                 const storage::ServerSettings& server) {
  BackupOutcome outcome;
  outcome.folder = NewBackupFolder(data, outcome.error);
  // NewBackupFolder has already set the error when it returns an empty path.
  if (outcome.folder.empty()) return outcome;
  // The engine's data files are those of the current folder: the dump's, while it is written.
  std::error_code ec;
  const std::filesystem::path before = std::filesystem::current_path(ec);
  std::filesystem::current_path(outcome.folder, ec);
  if (ec) {
    outcome.error = "Cannot enter " + outcome.folder.string() + ": " + ec.message();
    return outcome;
  }
  const CopyReport report = CopyTables(server, CopyDirection::FromServer);
  // The earlier folder is made current again even when the copy reported problems; a failure here
  // is not reported.
  std::filesystem::current_path(before, ec);
  for (const TableRecords& table : report.tables) outcome.copied.push_back(table.table);
  for (const std::string& problem : report.problems) outcome.failed.push_back(problem);
  return outcome;
}

std::string ServerBackupSummary(const BackupOutcome& outcome,
                                const storage::ServerSettings& server) {
  const std::string where = "the database server (" + storage::DescribeServer(server) + ")";
  // A folder error is the whole message.
  if (!outcome.error.empty()) return outcome.error;
  std::string text;
  if (!outcome.copied.empty()) {
    text = "The " + std::to_string(outcome.copied.size()) + " tables on " + where +
           " were backed up to " + outcome.folder.string() +
           ".  To put them back, the server's administrator runs \"vx-dbase --to-server\" in "
           "that folder, with a connection file naming the server, then sets the server up for the "
           "team again (\"vx-dbase --set-up-server\").";
  }
  // Each failure goes on its own line, after the success text when there is one.
  for (const std::string& failed : outcome.failed)
    text += (text.empty() ? "" : "\n") + std::string("Not backed up: ") + failed;
  return text;
}

}  // namespace vx
