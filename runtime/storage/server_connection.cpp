#include "runtime/storage/server_connection.h"

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/trimmed.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/logout_depth.h"

namespace vx::storage {

namespace {

// A message of the server's library, without the line end it comes with.
std::string LibraryMessage(const char* text) {
  return std::string(Trimmed(text ? text : "", " \n"));
}

// The text of a failure: the server's message and, where it sent one, its SQLSTATE.
std::string ServerText(const PqLibrary& pq, const ServerResult& result, PGconn* conn) {
  std::string text;
  if (result.get())
    text = LibraryMessage(pq.result_error_field(result.get(), PG_DIAG_MESSAGE_PRIMARY));
  if (text.empty() && result.get()) text = LibraryMessage(pq.result_error_message(result.get()));
  if (text.empty() && conn) text = LibraryMessage(pq.error_message(conn));
  if (conn && pq.status(conn) == CONNECTION_BAD)
    text = "the connection to the database server was lost: " + text;
  const std::string state = result.state();
  if (!state.empty()) text += " (SQLSTATE " + state + ")";
  return text.empty() ? std::string("the database server gave no answer") : text;
}

// Set while the user has been told the server is away; a connection made clears it.
std::atomic<bool> gServerAwayTold{false};

// The server's words of the last log-in it refused, kept until an explicit try (ReachServer):
// meanwhile no thread logs in again, so that a server counting failed log-ins does not lock
// the account while the program's threads keep trying.
struct RefusedLogIn {
  std::mutex mutex;
  std::string text;  // "" while no refusal is kept
};
RefusedLogIn& Refused() {
  static RefusedLogIn refused;
  return refused;
}
std::string KeptRefusal() {
  RefusedLogIn& r = Refused();
  const std::lock_guard<std::mutex> lock(r.mutex);
  return r.text;
}
void KeepRefusal(std::string text) {
  RefusedLogIn& r = Refused();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.text = std::move(text);
}

std::uint64_t NextConnectionSerial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// SQLSTATE classes as a number for FILEERRORCODE(): the five characters in base 36.
int StateNumber(const std::string& state) {
  int n = 0;
  for (char c : state) n = n * 36 + (c >= 'A' ? c - 'A' + 10 : c - '0');
  return n;
}

}  // namespace

std::string ServerResult::state() const {
  const char* s = result_ ? pq_->result_error_field(result_, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

bool ServerResult::NoRowChanged() const {
  return result_ && std::strcmp(pq_->cmd_tuples(result_), "0") == 0;
}

int ServerFail(const PqLibrary& pq, const ServerResult& result, PGconn* conn,
               const std::string& name) {
  const std::string state = result.state();
  int code = kDriverError;
  if (state == "23505") {
    code = kDuplicateKey;
  } else if (state == "55P03" || state == "40P01" || state == "40001") {
    code = kIsLocked;
  } else if (state == "42501" || state == "25006" || state == "28000" || state == "28P01") {
    code = kAccessDenied;
  } else if (state == "42P01") {
    code = kFileNotFound;
  }
  const bool lost = conn && pq.status(conn) == CONNECTION_BAD;
  SetError(code, name, lost ? kServerUnreachable : StateNumber(state),
           ServerText(pq, result, conn));
  return code;
}

ServerConnection::ServerConnection(const ServerSettings& settings, std::uint64_t store_id)
    : settings_(settings), store_id_(store_id) {}

// A thread that ends in a stream keeps what it wrote, as a close would; a LOGOUT left open
// stores nothing.
ServerConnection::~ServerConnection() {
  if (conn_ && in_txn_ && !logout_txn_ && !txn_failed_) Exec("COMMIT");
  Drop();
}

ServerResult ServerConnection::Exec(const char* sql) {
  ++round_trips_;
  return {pq_, pq_->exec(conn_, sql)};
}

void ServerConnection::Drop() {
  if (conn_) pq_->finish(conn_);
  conn_ = nullptr;
  checked_ = false;
  prepared_.clear();
  lock_ms_ = -1;
  serial_ = 0;
  listening_ = 0;
  notices_.clear();
}

int ServerConnection::Lost(const std::string& name) {
  // The server rolled the transaction back with the session; what is left is its end.
  txn_failed_ = true;
  if (txn_error_.empty()) txn_error_ = "the connection to the database server was lost";
  SetError(kDriverError, name, kServerUnreachable, txn_error_);
  return kDriverError;
}

int ServerConnection::Ready(const std::string& name) {
  if (conn_) {
    // A server that ended the session has said so on the socket by now: read it while the
    // thread is between statements, so that the next statement finds the connection gone.
    // The notice comes first and the end of the stream after it: read until neither is left.
    pollfd fd{pq_->socket(conn_), POLLIN, 0};
    for (int reads = 0; reads < 4 && fd.fd >= 0 && pq_->status(conn_) == CONNECTION_OK &&
                        ::poll(&fd, 1, reads == 0 ? 0 : 5) > 0;
         ++reads) {
      pq_->consume_input(conn_);
      pq_->is_busy(conn_);  // parses what came, the server's notice of the end among it
    }
    if (pq_->status(conn_) == CONNECTION_OK) {
      // What others' commits sent is counted now, so that libpq keeps no growing queue of it
      // between the counter's looks.
      if (listening_ == serial_) TakeNotices();
      checked_ = true;
      return kNoError;
    }
    if (in_txn_) {
      txn_error_ =
          "the connection to the database server was lost: " +
          (server_notice_.empty() ? LibraryMessage(pq_->error_message(conn_)) : server_notice_);
      Drop();
      return Lost(name);
    }
    Drop();
  }
  if (in_txn_) return Lost(name);
  if (!pq_) {
    std::string error;
    pq_ = LoadPqLibrary(&error);
    if (!pq_) {
      SetError(kDriverError, name, kServerUnreachable,
               "cannot connect to the database server: " + error);
      return kDriverError;
    }
  }
  if (std::string refused = KeptRefusal(); !refused.empty()) {
    SetError(kDriverError, name, kServerUnreachable, std::move(refused));
    return kDriverError;
  }
  const std::string timeout = std::to_string(settings_.connect_timeout_seconds);
  std::vector<const char*> keys, values;
  const auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("host", settings_.host);
  add("port", settings_.port);
  add("dbname", settings_.dbname);
  add("user", settings_.user);
  add("password", settings_.password);
  add("connect_timeout", timeout);
  static const std::string kApplication = "VX";
  add("application_name", kApplication);
  // Set in the connection's start-up message, which costs no round trip of its own.
  static const std::string kEncoding = "UTF8";
  add("client_encoding", kEncoding);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = pq_->connectdb_params(keys.data(), values.data(), 0);
  if (!conn_ || pq_->status(conn_) != CONNECTION_OK) {
    const std::string text = "cannot connect to the database server: " +
                             LibraryMessage(conn_ ? pq_->error_message(conn_) : "out of memory");
    Drop();
    if (LogInRefused(text)) KeepRefusal(text);
    SetError(kDriverError, name, kServerUnreachable, text);
    return kDriverError;
  }
  // Notices (an index name cut to the server's length, ...) are not errors of ours; but a
  // server that ends the session between statements says why in one, which is kept.
  server_notice_.clear();
  pq_->set_notice_receiver(
      conn_,
      [](void* self, const PGresult* notice) {
        auto* connection = static_cast<ServerConnection*>(self);
        const PqLibrary& pq = *connection->pq_;
        const char* severity = pq.result_error_field(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
        const char* text = pq.result_error_field(notice, PG_DIAG_MESSAGE_PRIMARY);
        if (severity && text &&
            (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
          connection->server_notice_ = text;
      },
      this);
  ++session_;
  serial_ = NextConnectionSerial();
  checked_ = true;
  ServerAnsweredAgain();
  return kNoError;
}

ServerResult ServerConnection::Run(const std::string& sql, const std::vector<std::string>& params,
                                   const std::string& name, bool guarded, PreparedSlot* slot) {
  if (txn_failed_) {
    Lost(name);
    return ServerResult{};
  }
  if (!checked_ && Ready(name) != kNoError) return ServerResult{};
  checked_ = false;
  const std::string* statement_name = slot && slot->session == session_ ? &slot->name : nullptr;
  auto it = prepared_.end();
  if (!statement_name) it = prepared_.find(sql);
  // A statement new to this connection is prepared in the round trip of its first run.
  std::string fresh;
  if (!statement_name && it == prepared_.end()) {
    fresh = "vx" + std::to_string(prepared_.size() + 1);
  } else if (!statement_name) {
    statement_name = &it->second;
    if (slot) *slot = PreparedSlot{session_, it->second};
  }
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) values.push_back(p.c_str());
  guarded = guarded && in_txn_;
  if (guarded) {
    ServerResult savepoint = Exec("SAVEPOINT vx_guard");
    if (!savepoint.ok()) guarded = false;
  }
  ++round_trips_;
  ServerResult result;
  if (fresh.empty()) {
    result = ServerResult(
        pq_, pq_->exec_prepared(conn_, statement_name->c_str(), static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0));
  } else {
    ServerResult prepared;
    result = PrepareAndRun(fresh, sql, values, prepared);
    if (!prepared.ok()) {
      ServerFail(*pq_, prepared, conn_, name);
      if (in_txn_) {
        txn_failed_ = true;
        txn_error_ = FILEERROR();
      }
      return prepared;
    }
    it = prepared_.emplace(sql, fresh).first;
    if (slot) *slot = PreparedSlot{session_, it->second};
  }
  if (guarded) {
    const bool undo = !result.ok() && result.state() == "23505";
    ServerResult end = Exec(undo ? "ROLLBACK TO SAVEPOINT vx_guard" : "RELEASE SAVEPOINT vx_guard");
    if (undo && end.ok()) {
      ServerFail(*pq_, result, conn_, name);
      return result;
    }
  }
  if (!result.ok()) {
    ServerFail(*pq_, result, conn_, name);
    if (in_txn_) {
      txn_failed_ = true;
      txn_error_ = FILEERROR();
    }
    if (pq_->status(conn_) == CONNECTION_BAD && !in_txn_) Drop();
  }
  return result;
}

ServerResult ServerConnection::PrepareAndRun(const std::string& statement, const std::string& sql,
                                             const std::vector<const char*>& values,
                                             ServerResult& prepared) {
  const int n = static_cast<int>(values.size());
  const bool sent =
      pq_->enter_pipeline_mode(conn_) &&
      pq_->send_prepare(conn_, statement.c_str(), sql.c_str(), 0, nullptr) &&
      pq_->send_query_prepared(conn_, statement.c_str(), n, values.data(), nullptr, nullptr, 0) &&
      pq_->pipeline_sync(conn_);
  ServerResult run;
  // The preparation's result, the run's (aborted when the preparation failed), each followed by
  // the end of its request, then the sync's; a lost connection answers no more.
  int results = 0;
  for (int ends = 0; sent && ends < 3;) {
    PGresult* r = pq_->get_result(conn_);
    if (!r) {
      if (pq_->status(conn_) == CONNECTION_BAD) break;
      ++ends;
      continue;
    }
    if (pq_->result_status(r) == PGRES_PIPELINE_SYNC) {
      pq_->clear(r);
      break;
    }
    if (results == 0) {
      prepared = ServerResult(pq_, r);
    } else if (results == 1) {
      run = ServerResult(pq_, r);
    } else {
      pq_->clear(r);
    }
    ++results;
  }
  pq_->exit_pipeline_mode(conn_);
  return run;
}

int ServerConnection::RunCommand(const char* sql, const std::string& name) {
  if (const int code = Ready(name); code != kNoError) return code;
  ServerResult result = Exec(sql);
  if (result.ok()) return kNoError;
  return ServerFail(*pq_, result, conn_, name);
}

void ServerConnection::LockWait(int ms) {
  if (!conn_ || ms == lock_ms_) return;
  const std::string sql = "SET lock_timeout = " + std::to_string(ms);
  ServerResult result = Exec(sql.c_str());
  if (result.ok()) lock_ms_ = ms;
}

int ServerConnection::BeforeUse(const std::string& name) {
  if (txn_failed_) return Lost(name);
  if (const int code = Ready(name); code != kNoError) return code;
  if (!in_txn_ && InLogout()) {
    if (const int code = RunCommand("BEGIN", name); code != kNoError) return code;
    in_txn_ = true;
    logout_txn_ = true;
  }
  return kNoError;
}

int ServerConnection::BeforeWrite(bool streaming, const std::string& name) {
  if (const int code = BeforeUse(name); code != kNoError) return code;
  if (!in_txn_ && streaming && streamers_ > 0) {
    if (const int code = RunCommand("BEGIN", name); code != kNoError) return code;
    in_txn_ = true;
    logout_txn_ = false;
  }
  return kNoError;
}

int ServerConnection::RemoveStreamer(const std::string& name) {
  if (streamers_ > 0) --streamers_;
  if (streamers_ == 0 && in_txn_ && !logout_txn_) return Commit(name);
  return kNoError;
}

int ServerConnection::Commit(const std::string& name) {
  if (!in_txn_) return kNoError;
  in_txn_ = false;
  logout_txn_ = false;
  if (txn_failed_) {
    txn_failed_ = false;
    const std::string text = txn_error_;
    txn_error_.clear();
    if (conn_ && pq_->status(conn_) == CONNECTION_OK) Exec("ROLLBACK");
    SetError(kDriverError, name, 0, "the transaction was not stored: " + text);
    return kDriverError;
  }
  if (!conn_ || pq_->status(conn_) != CONNECTION_OK) {
    Drop();
    SetError(kDriverError, name, kServerUnreachable,
             "the transaction was not stored: the connection to the database server was lost");
    return kDriverError;
  }
  ServerResult result = Exec("COMMIT");
  // A COMMIT the server answers with ROLLBACK (a deferred check failed) stored nothing.
  const char* tag = result.get() ? pq_->cmd_status(result.get()) : "";
  if (!result.ok() || std::strcmp(tag, "ROLLBACK") == 0) {
    const int code = result.ok() ? kDriverError : ServerFail(*pq_, result, conn_, name);
    const std::string text =
        result.ok() ? std::string("the server rolled the transaction back") : FILEERROR();
    SetError(code == kDuplicateKey ? code : kDriverError, name, 0,
             "the transaction was not stored: " + text);
    if (pq_->status(conn_) == CONNECTION_BAD) Drop();
    return code == kDuplicateKey ? code : kDriverError;
  }
  return kNoError;
}

void ServerConnection::Rollback() {
  if (!in_txn_) return;
  in_txn_ = false;
  logout_txn_ = false;
  txn_failed_ = false;
  txn_error_.clear();
  if (conn_ && pq_->status(conn_) == CONNECTION_OK) {
    Exec("ROLLBACK");
    if (pq_->status(conn_) == CONNECTION_BAD) Drop();
  } else {
    Drop();
  }
}

void ServerConnection::TakeNotices() {
  const int own = pq_->backend_pid(conn_);
  while (PGnotify* notice = pq_->notifies(conn_)) {
    if (notice->be_pid != own) ++notices_[notice->extra ? notice->extra : ""];
    pq_->freemem(notice);
  }
}

bool ServerConnection::Listen(const char* channel, const std::string& name) {
  if (!live() || in_txn_) return false;
  if (listening_ == serial_) return true;
  const std::string sql = std::string("LISTEN ") + channel;
  ServerResult result = Exec(sql.c_str());
  if (!result.ok()) {
    ServerFail(*pq_, result, conn_, name);
    if (pq_->status(conn_) == CONNECTION_BAD) Drop();
    return false;
  }
  listening_ = serial_;
  return true;
}

std::uint64_t ServerConnection::NoticesFromOthers(const std::string& payload) {
  if (!live()) return 0;
  // Notices that came with the answers of earlier statements wait in libpq's queue; then what
  // the socket holds now is read, without waiting. A server that ended the session sent its
  // word and then the end of the stream: reading on while there is more finds the end.
  TakeNotices();
  pollfd fd{pq_->socket(conn_), POLLIN, 0};
  for (int reads = 0;
       reads < 4 && fd.fd >= 0 && pq_->status(conn_) == CONNECTION_OK && ::poll(&fd, 1, 0) > 0;
       ++reads) {
    pq_->consume_input(conn_);
    TakeNotices();
  }
  const auto it = notices_.find(payload);
  return it == notices_.end() ? 0 : it->second;
}

namespace {

std::unordered_map<std::uint64_t, std::unique_ptr<ServerConnection>>& ThreadConnections() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<ServerConnection>> connections;
  return connections;
}

}  // namespace

bool ServerAway() { return ERRORCODE() == kDriverError && FILEERRORCODE() == kServerUnreachable; }

bool FirstWordOfServerAway() { return !gServerAwayTold.exchange(true); }

void ServerAnsweredAgain() { gServerAwayTold = false; }

std::string DescribeServer(const ServerSettings& settings) {
  const auto or_env = [](const std::string& value, const char* variable, const char* fallback) {
    if (!value.empty()) return value;
    const char* env = std::getenv(variable);
    return std::string(env && *env ? env : fallback);
  };
  std::string host = or_env(settings.host, "PGHOST", "");
  host = host.empty() ? std::string("the local socket") : "host " + host;
  const char* login = std::getenv("USER");
  return host + ", port " + or_env(settings.port, "PGPORT", "5432") + ", database " +
         or_env(settings.dbname, "PGDATABASE", login ? login : "");
}

std::string ReachServer(const ServerSettings& settings) {
  const int code = ERRORCODE();
  const std::string file = ERRORFILE();
  const int driver_code = FILEERRORCODE();
  const std::string driver_text = FILEERROR();
  std::string reason;
  // An explicit try reaches the server even after it refused a log-in; a refusal again is kept.
  KeepRefusal({});
  {
    ServerConnection probe(settings, 0);
    if (probe.Ready({}) != kNoError) {
      reason = FILEERROR();
      const std::string prefix = "cannot connect to the database server: ";
      if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
      if (reason.empty()) reason = "the database server gave no answer";
    }
  }
  SetError(code, file, driver_code, driver_text);
  return reason;
}

bool LogInRefused(std::string_view reason) {
  // A connection the server refuses gives no SQLSTATE: the server's and libpq's words tell.
  constexpr std::string_view kRefusals[] = {
      "authentication failed",       // password, scram, peer, ident ...
      "no password supplied",        // the server asks for one and none is known
      "no pg_hba.conf entry",        // the server's rules turn this log-in away
      "is not permitted to log in",  // a role without LOGIN
      "permission denied for database",
  };
  for (std::string_view refusal : kRefusals) {
    if (reason.find(refusal) != std::string_view::npos) return true;
  }
  const std::size_t role = reason.find("role \"");
  return role != std::string_view::npos &&
         reason.find("does not exist", role) != std::string_view::npos;
}

ServerConnection& ThreadServerConnection(const ServerSettings& settings, std::uint64_t store_id) {
  auto& slot = ThreadConnections()[store_id];
  if (!slot) slot = std::make_unique<ServerConnection>(settings, store_id);
  return *slot;
}

void ForgetThreadServerConnection(std::uint64_t store_id) { ThreadConnections().erase(store_id); }

}  // namespace vx::storage
