// The backup of a team's data folder, whose tables are on a database server: a dump of the
// program's tables taken from the server into data files of the program's own, in a new dated
// folder below the data folder's "Backup" (0700, the files 0600 under the backup program's
// umask), each table's records counted on both sides. The dump is read back as any data folder
// is; the server's administrator puts it back on the server with "vx-dbase --to-server" run in
// that folder (members of the team may not make tables there), then sets the server up for the
// team again (server_set_up.h), which grants the members the tables made anew. The server's
// own backup is the way to keep everything else of the database.
#pragma once

#include <filesystem>
#include <string>

#include "program/tools/data_backup.h"
#include "runtime/storage/server_connection.h"

namespace vx {

// The data library is loaded and no table store installed (the dump's files are the engine's
// own while the server is read beside them). `outcome.copied` lists the tables dumped; a table
// that could not be, or the server away, is in `outcome.failed` with the reason.
BackupOutcome BackUpServerTables(const std::filesystem::path& data,
                                 const storage::ServerSettings& server);

// What to tell the user about where the dump lies and how it is put back.
std::string ServerBackupSummary(const BackupOutcome& outcome,
                                const storage::ServerSettings& server);

}  // namespace vx
