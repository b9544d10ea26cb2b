#include "runtime/storage/transaction.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/storage/errors.h"
#include "runtime/storage/spanning_commit.h"
#include "runtime/storage/sqlite_session.h"
#include "runtime/storage/table_backend.h"

namespace vx::storage {

namespace {

// The thread's LOGOUT: how deep it is nested, and whether a ROLLBACK inside it undid it.
using Session = ThreadLogout;

Session& ThisThread() { return ThisThreadLogout(); }

void RollbackMembers(std::vector<std::shared_ptr<Connection>>& members) {
  for (auto& member : members) member->Rollback();
  members.clear();
}

}  // namespace

int LOGOUT(int /*seconds*/) {
  Session& session = ThisThread();
  if (session.depth++ == 0) {
    session.failed = false;
    LogoutMembers().clear();
  }
  return 0;
}

int COMMIT() {
  Session& session = ThisThread();
  if (session.depth == 0) return 0;
  if (--session.depth > 0) return session.failed ? SQLITE_ABORT : SQLITE_OK;
  TableStore* store = InstalledTableStore();
  std::vector<std::shared_ptr<Connection>>& members = LogoutMembers();
  if (session.failed) {
    RollbackMembers(members);
    if (store) store->RollbackLogout();
    return SQLITE_ABORT;
  }
  const int result = CommitMembers(members);
  // Callers tell the user why a commit failed from the thread's last error, which the calls
  // before it left at success.
  if (result != SQLITE_OK) {
    const std::string file = members.empty() ? std::string() : members.front()->path();
    SetError(kDriverError, file, result, sqlite3_errstr(result));
  }
  members.clear();
  // A server's tables commit on their own connection; its failure is the runtime code.
  if (store) {
    if (result != SQLITE_OK) {
      store->RollbackLogout();
    } else if (const int code = store->CommitLogout(); code != 0) {
      return code;
    }
  }
  return result;
}

void ROLLBACK() {
  Session& session = ThisThread();
  if (session.depth == 0) return;
  --session.depth;
  session.failed = true;
  RollbackMembers(LogoutMembers());
  if (TableStore* store = InstalledTableStore()) store->RollbackLogout();
}

}  // namespace vx::storage
