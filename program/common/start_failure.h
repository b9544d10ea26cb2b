// Why a task's program could not be started, in words that say what is wrong with which file:
// the program missing, a folder, not executable, or the start folder missing. The start itself
// is start_program.h's.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace vx {

// Why `program` (a reading's file, as the command names it) did not start in `folder` (blank:
// the current one), from the launcher's answer.
std::string ProgramStartFailure(const platform::StartResult& start, std::string_view program,
                                std::string_view folder);

// Why the desktop's opener did not open `file` either (an open's result below 32), after the
// start of it as a program failed for `program_failure`.
std::string OpenFailure(int result, std::string_view file, std::string_view program_failure);

// True when `file` (a name without a folder looked up in `folder`, or the current one) is a
// program or script that may not be run: a regular file that begins as one (an ELF header or
// "#!") without the execute permission. It is reported as not executable rather than handed to
// the desktop's opener, which would show its text instead of running it.
bool IsProgramWithoutExecutePermission(std::string_view file, std::string_view folder);

}  // namespace vx
