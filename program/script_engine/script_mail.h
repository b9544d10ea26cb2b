// The mail routine the "Send Email" step calls, behind a seam: the program installs the mail
// code's SendEmailMessage at start-up (script_mail of common/program_services.h); until then a
// step fails as when no mail host is set up.
//
// A mail server may take its time, or take the connection and never answer until the mail's
// time limit: the step runs on Main's tick, so the send is handed to a runtime thread of its own
// and the step asks on each later tick whether it has ended. Meanwhile the tick goes on (other
// tasks and scripts run on time) and the steps behind it in its own script wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/message_box.h"

namespace vx {

// How a send ended: the sender's result code (0 sent), or, when the sender threw, why.
struct ScriptEmailEnd {
  long result = 0;
  std::string failure;  // empty unless the sender threw
};

// Starts sending message email_id as a script step does (fetched, its sent date stamped) and
// answers the send's number (never 0). The send runs on a new runtime thread; off a run (no
// runtime thread calls) it runs at once on the calling thread. Without an installed sender it
// shows "Email not setup. ..." (title "Error!") and ends at once with result 1.
std::int32_t StartScriptEmail(std::int32_t email_id, MessageReporter& messages);

// The end of send `send`, taken (a second call answers for it no more); nullopt while it goes on.
std::optional<ScriptEmailEnd> TakeScriptEmailEnd(std::int32_t send);

}  // namespace vx
