// At start, before any table opens: whether the database server the data folder names answers.
//
// When it answers, nothing is shown. When it does not, one window ("Database Server Not
// Reachable") names the server (host, port, database) and its reason in its own words, and says
// that Varnodex waits for it: the server is tried again every few seconds, on a thread of its
// own so that the window stays live however long a try takes, and the window closes by itself
// and the start goes on as soon as the server answers. "End" ends the program instead, as the
// end of the session (SIGTERM) does; "Retry" tries at once. No table is opened meanwhile, so no
// other box comes. A log-in the server refuses (a wrong password, an unknown role) is said in
// its own window ("Database Server Refused the Log-In") with the server's words, and is tried
// again only when the user presses Retry: servers that count failed log-ins lock the account.
#pragma once

#include <functional>
#include <string>

#include "program/common/log_in_retry.h"  // the caption
#include "runtime/storage/server_connection.h"

namespace vx {

// Tries the server once: "" when it answered, else why not (storage::ReachServer).
using ServerProbe = std::function<std::string(const storage::ServerSettings&)>;

// Answers true when the server answers (at once or after the wait), false when the user ended.
bool WaitForDataServer(const storage::ServerSettings& server,
                       const ServerProbe& probe = storage::ReachServer);

}  // namespace vx
