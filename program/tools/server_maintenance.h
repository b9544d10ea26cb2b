// Maintenance of a team's tables on its database server, for the maintenance program run in a
// data folder that names one (its tables put in place as the program's are).
//
// Each of the program's tables is opened as the program opens it, so that one whose stored
// structure or keys differ from this version's is named, and its records are counted. The
// server keeps its own indexes sound and gives back its own free space (its administrator's
// VACUUM and REINDEX), and members of a team may not change tables: nothing is rebuilt here. A
// server that cannot be reached, or that refuses the login, ends the run at the first table
// with that one problem, in the server's words, rather than one per table.
#pragma once

#include "program/tools/data_maintenance.h"
#include "runtime/storage/server_connection.h"

namespace vx {

// The data library is loaded and the server's store installed. `server` names the server in the
// report (MaintenanceReport::server).
MaintenanceReport MaintainServerTables(const storage::ServerSettings& server,
                                       const MaintenanceProgress& progress = {});

// The maintenance of the program's tables wherever they are: on `server` when the program's
// tables are there (its store in place, UseProgramTables), else the data folder's files.
MaintenanceReport MaintainProgramTables(const std::filesystem::path& data,
                                        const storage::ServerSettings* server,
                                        const MaintenanceProgress& progress = {});

}  // namespace vx
