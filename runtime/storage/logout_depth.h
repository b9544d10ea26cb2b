// How deep the calling thread stands in its transaction (LOGOUT ... COMMIT, transaction.h) and
// whether a ROLLBACK inside it undid it. The transaction sets it; the backends below the
// transaction read it (a SQLite file joins the transaction at its first use inside it, the
// server's connection begins one, a change token is not read inside one) without reaching up
// to the transaction that commits them.
#pragma once

namespace vx::storage {

struct ThreadLogout {
  int depth = 0;        // nested LOGOUTs not yet committed
  bool failed = false;  // a ROLLBACK inside it undid the whole of it
};

// The calling thread's.
ThreadLogout& ThisThreadLogout();

// The thread is inside a LOGOUT.
bool InLogout();

}  // namespace vx::storage
