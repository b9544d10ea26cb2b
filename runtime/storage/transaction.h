// A thread's transaction over every table it touches, whichever backend keeps it: LOGOUT
// starts it, COMMIT stores all of it, ROLLBACK none of it.
//
// This room stands above the backends. The data folder's SQLite files join it as each is first
// used inside it (sqlite_session.h) and commit together through the spanning commit, all or
// nothing across files and crashes (spanning_commit.h, with its intent record,
// commit_intent.h); the installed store's tables (table_backend.h) commit after them on the
// store's own connection, and are rolled back when the files' commit failed. Nested calls are
// counted; only the outermost COMMIT commits, and any ROLLBACK rolls the whole of it back.
#pragma once

// InLogout(), which the transaction's callers ask too.
#include "runtime/storage/logout_depth.h"

namespace vx::storage {

int LOGOUT(int seconds);
// 0, or what refused the commit: a SQLite result code from the files (SQLITE_ABORT after a
// ROLLBACK inside the transaction), else the runtime code of the store's failure. When the
// files refused it, the thread's last error is code 90 with the SQLite code and its text.
int COMMIT();
void ROLLBACK();

}  // namespace vx::storage
