// What a member of a team may write through their own log-in to the database server, held by
// the server itself, so that nobody acts as another person with a plain client (psql) either.
//
// - A claim of a run (vx_claims, "run ID USER DATE TIME") is added in the member's own name
//   only, USER being their log-in upper-cased as VX writes it; nobody changes or deletes one.
// - A user record (USERS) is added, changed and deleted by its own person only.
// - A person's state of a task (VXUSD) is changed by that person only; a row is added or
//   deleted by its person or by the task's author, who gives the task to others or takes it
//   back.
// - Every task (SCHEDULE) and script step (SCRIPTING) carries vx_stored_by, the role that wrote
//   it last (for a task: any of its fields but the run state a person keeps of it), which the
//   server sets at every write whatever the client sends. That role is the task's author; VX
//   runs a task's program or script only when its own log-in or an administrator stored it
//   (program/due_tasks/task_program_author.h). Rows there before the set-up count as the
//   administrator's, who vouches for them by running it.
// Everything else of the shared tables stays readable by every member. The tables' owner (the
// administrator who ran the set-up) and superusers are held by none of this.
#pragma once

#include <string>

#include "runtime/storage/table_def.h"

namespace vx {

// The statements that give the server these rules, for the administrator to run once the
// tables are theirs; run again, they make the same rules anew. The data library must be loaded.
std::string MemberRightsSql();

// A table's server name as SQL names it (in double quotes).
std::string QuotedServerTable(const storage::TableDef& def);

// The name of the server's column that holds who stored a task or a script step.
inline constexpr const char* kStoredByColumn = "vx_stored_by";

}  // namespace vx
