// Whether VX works on a team's database with multi-user mode off, told once at start.
//
// A team's database is one on a database server whose tables belong to another role than the
// one VX logs in as: its administrator set it up for the team (vx-dbase --set-up-server), which
// also turns multi-user mode on for every member. A database set up by an earlier version lacks
// that mark: the members then share one state of every task, and a member's own task may run on
// another member's computer as that member. VX says so in a box of its own at the first tick,
// and on stderr, so that the scheduler is not held up while nobody reads it.
#pragma once

namespace vx {

// Whether the installed store's server keeps the program's tables under another role's
// ownership than the calling thread's log-in; false for tables in the data folder's files.
bool OnTeamDatabase();

// After the settings are loaded: keeps the notice when VX works on a team's database with
// multi-user mode off. ShowTeamDatabaseNotice shows a kept notice once.
void NoteTeamDatabaseMode();
void ShowTeamDatabaseNotice();

}  // namespace vx
