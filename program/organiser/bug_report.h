// The "Bug Reporting" window: mails the user's comments with a dump of the program's settings
// and script variables and a listing of the data folder, and on request a copy of the database
// (every stored password emptied) and the event log, to the address the user types in "Sent to"
// and to no other. The program knows no support address of its own: "Sent to" starts with the
// address the last report went to, else empty.
#pragma once

#include <string>
#include <vector>

namespace vx {

// The address the last bug report was sent to (the setting "SupportAddress"), else empty.
std::string SupportAddress();

// The dump lines the window shows and sends: "Name=value" for each setting (never a password)
// and one line per script variable with its name only ("Name=(value not sent)"), each cut to
// 80 characters.
std::vector<std::string> BugReportDump();

// Runs the window on the calling thread. "&Send" refuses an empty "Sent to", saying so; else it
// mails the report, keeps the address for the next report and closes the window; when the mail
// cannot be sent the window stays open with the comment and a box says why.
void BugReport();

}  // namespace vx
