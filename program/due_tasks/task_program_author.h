// Whether a task's program and script may run on this computer, when the tasks are kept on a
// team's database server.
//
// The server records who stored every task and script step (program/tools/member_rights.h).
// A task's program or script runs here only when this VX's own log-in or an administrator of
// the tables (a role that owns them, or a superuser) stored the task and each of its steps:
// otherwise any member could make another member's computer run what they wrote, as that
// member. Tables in the data folder's files are one person's: everything runs.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// "" when the program and script of task `id` may run here; else why not, to be logged as
// "not run: " and this text ("stored by bob"). On a server whose tables do not record who
// stored them (set up by an earlier version), a member's VX runs nothing of a task; a VX whose
// log-in owns the tables runs it. A failure to read is a refusal too, with the server's text.
std::string TaskProgramRefusal(std::int32_t id);

}  // namespace vx
