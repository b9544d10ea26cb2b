// What a transfer helper (the FTP and HTTP programs a transfer step starts) says when its
// transfer fails. The helper writes one line of reason to its standard error and ends with a
// code other than 0; the step that waits for it keeps that line, so that the failure is logged
// and shown with the helper's own reason instead of passing unnoticed.
//
// Everything here runs on Main's thread, with the step executor.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace vx {

// The transfer a command starts ("FTP upload", "FTP download", "HTTP download"); empty when its
// program is no transfer helper.
std::string TransferOfCommand(std::string_view command);

// A new descriptor for a helper's standard error, read back by TakeTransferMessage; -1 when
// none can be made (the helper then writes to the program's own).
int NewTransferMessageOutput();

// Keeps `output` for the helper started as `handle`, until its step takes or forgets it.
void KeepTransferMessageOutput(platform::ProcessHandle handle, int output);

// What the helper `handle` wrote (its last line, cut to a box's width), and lets go of its
// output; empty when it wrote nothing or nothing is kept for it.
std::string TakeTransferMessage(platform::ProcessHandle handle);

// Lets go of the output kept for `handle` unread (a wait that ended without the helper's end).
void ForgetTransferMessage(platform::ProcessHandle handle);

}  // namespace vx
