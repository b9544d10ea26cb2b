// A database server as far away as a network makes it, for the benchmarks: one database of the
// test program's local cluster, reached through a proxy that holds every byte 2 ms each way
// (delay_proxy.h), so a round trip costs 4 ms and what counts is how many a read takes. The
// store that reaches it through the proxy is installed as the program's at the first call;
// plain libpq goes through the same proxy on a connection of its own. One database per program.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/delay_proxy.h"
#include "runtime/storage/server_store.h"
#include "tests/support/local_pg_cluster.h"

namespace vx::bench {

inline constexpr std::chrono::milliseconds kProxyDelay{2};

// The cluster, with `database` made fresh at the first call.
inline test::LocalPgCluster& ProxiedCluster(const std::string& database) {
  static test::LocalPgCluster* cluster = [&] {
    test::LocalPgCluster* c = test::LocalPgCluster::Get();
    if (!c || !c->FreshDatabase(database)) throw std::runtime_error("no cluster");
    return c;
  }();
  return *cluster;
}

// The settings that reach `database` through the proxy, which is started at the first call, and
// the store on them installed as the program's.
inline storage::ServerSettings ThroughProxy(const std::string& database) {
  static auto* proxy = new DelayProxy(ProxiedCluster(database).port(), kProxyDelay);
  storage::ServerSettings s = ProxiedCluster(database).Settings(database);
  s.port = std::to_string(proxy->port());
  static const bool installed = [&] {
    storage::InstallTableStore(storage::MakeServerStore(s));
    return true;
  }();
  (void)installed;
  return s;
}

// SQL straight to the server, past the proxy: filling tables is not what is measured.
inline void Direct(const std::string& database, const std::string& sql) {
  const std::string error = ProxiedCluster(database).Admin(sql, database);
  if (!error.empty()) throw std::runtime_error(error);
}

// Plain libpq on a connection of its own; its one statement prepared once, in the round trip of
// its first run (parse, bind and execute in one request), as a careful program would.
class PlainConnection {
 public:
  explicit PlainConnection(const storage::ServerSettings& s) {
    const std::string info = "host=" + s.host + " port=" + s.port + " dbname=" + s.dbname +
                             " user=" + s.user + " password=" + s.password;
    conn_ = PQconnectdb(info.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~PlainConnection() { PQfinish(conn_); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;

  // Runs `sql`: the first time a statement of the pipeline's prepare and execute, after that
  // the prepared statement alone; one round trip either way. The caller clears the result.
  PGresult* Run(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    const int n = static_cast<int>(values.size());
    ++trips_;
    if (prepared_.empty() || prepared_ != sql) {
      if (!prepared_.empty()) throw std::runtime_error("one statement per connection");
      prepared_ = sql;
      PQenterPipelineMode(conn_);
      PQsendPrepare(conn_, "q", sql.c_str(), 0, nullptr);
      PQsendQueryPrepared(conn_, "q", n, values.data(), nullptr, nullptr, 0);
      PQpipelineSync(conn_);
      PQclear(PQgetResult(conn_));  // the prepare
      PQclear(PQgetResult(conn_));  // its end
      PGresult* result = PQgetResult(conn_);
      PQclear(PQgetResult(conn_));  // the execute's end
      PQclear(PQgetResult(conn_));  // the sync
      PQexitPipelineMode(conn_);
      return result;
    }
    return PQexecPrepared(conn_, "q", n, values.data(), nullptr, nullptr, 0);
  }
  std::uint64_t trips() const { return trips_; }

 private:
  PGconn* conn_ = nullptr;
  std::string prepared_;
  std::uint64_t trips_ = 0;
};

}  // namespace vx::bench
