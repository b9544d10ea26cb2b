// A log-in the database server refused while the program runs (a password changed meanwhile):
// said as such, in the server's words, with Retry, as at start.
//
// Once a log-in is refused no thread logs in again by itself (storage::LogInRefused: a server
// that counts failed log-ins would lock the account), so the scheduler stays inactive until the
// person acts. The box stands aside, on a runtime thread of its own, so that the tick goes on;
// Retry tries the server once: let in, the threads connect again and everything goes on by
// itself; refused again, the box comes back with the server's new words; away, the outage goes
// on as any other. Close leaves the program inactive until a new start.
#pragma once

#include <string>

#include "program/common/data_server.h"
#include "runtime/storage/server_connection.h"

namespace vx {

inline constexpr const char* kLogInRefusedCaption = "Database Server Refused the Log-In";

// When `reason` is a refused log-in and there is a server, shows the box about it and answers
// true; otherwise shows nothing and answers false, for the caller's own box.
bool OfferLogInRetry(const std::string& reason,
                     const storage::ServerSettings* server = ProgramTablesServer());

}  // namespace vx
