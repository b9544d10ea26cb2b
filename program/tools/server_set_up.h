// Setting up a team's database server once, by its administrator, so that the members of the
// team work with the program's tables without any right over the tables themselves.
//
// Every table of the program is made on the server (those there already are kept, their keys
// made again when this version's differ), and every one of them, the program's catalog of
// tables and its table of claimed runs included, is then owned by the administrator who runs
// the set-up. The members' role is granted what the program needs: reading, adding, changing
// and deleting records (and numbering new ones); the catalog is read only. Nobody but the
// owner may make, change or drop a table: creating in the schema is taken from everyone else.
// A database that belongs to the members' role is refused: its owner may drop what is in it.
// The users' own state of the tasks (VXUSD) gets a trigger that tells every listening member
// of each change committed to it (storage::ChangeNoticeSql), so that their task lists read it
// again only when somebody else changed it; running the set-up again on a server set up by an
// earlier version adds it.
// The database is marked multi-user in the settings every member's VX reads ("MultiUser" = 1):
// each member keeps their own state of every task, and a task of one member's runs on that
// member's computer alone.
// The members are kept to their own claims, user record and task states, and the server records
// who stored each task and script step (member_rights.h); the table of claims is theirs to add
// to and read only. They still read every record of the shared tables, the users' passwords and
// the lock password among them (the program keeps them there).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/storage/server_connection.h"

namespace vx {

struct SetUpReport {
  std::vector<std::string> made;      // the tables made now
  std::size_t tables = 0;             // the program's tables on the server afterwards
  std::vector<std::string> problems;  // what went wrong; the first refusal ends the set-up
  bool ok() const { return problems.empty(); }
};

// `admin` connects as the administrator; `members` is the role every member is granted. The
// data library must be loaded and no table store installed.
SetUpReport SetUpServerTables(const storage::ServerSettings& admin, const std::string& members);

}  // namespace vx
