/*
 * Provides the server-backed table store. Each ServerStore lazily makes one server table per data
 * file and one shared change counter per server table name, kept for the store's life under one
 * mutex. Tables reach the server through Thread(), the calling thread's connection found by the
 * settings and the store's id_, so threads work in separate sessions. Logout commit and rollback
 * act on that same connection. The free functions word the unreachable-server message, map stored
 * names to server table names and find the installed store's connection.
 */
#include "runtime/storage/server_store.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/per_thread.h"
#include "runtime/storage/server_table.h"
#include "runtime/storage/stored_name.h"

namespace vx::storage {

namespace {

class ServerStore final : public TableStore, public ServerTableHome {
 public:
  explicit ServerStore(const ServerSettings& settings) : settings_(settings) {}
  // Drops the thread connection recorded under this store's id, so it is not kept past the store.
  ~ServerStore() override { ForgetThreadServerConnection(id_); }

  TableBackend& TableFor(const File& file) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by the file's id: every call for the same file gets the one backend, made on first
    // use.
    auto& slot = tables_[file.id()];
    if (!slot) slot = MakeServerTable(*this, file);
    return *slot;
  }
  int CommitLogout() override {
    ServerConnection& conn = Thread();
    // Outside a transaction there is nothing to commit, so no request is sent and the result is
    // kNoError.
    if (!conn.in_transaction()) return kNoError;
    return conn.Commit({});
  }
  void RollbackLogout() override { Thread().Rollback(); }
  std::string Place() const override {
    return "the database server (" + DescribeServer(settings_) + ")";
  }
  ServerConnection* ThreadServer() override { return &Thread(); }

  ServerConnection& Thread() override { return ThreadServerConnection(settings_, id_); }
  std::atomic<std::uint64_t>* Generation(const std::string& table) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = generations_[table];
    // Counters start at 0, and each sits in its own allocation, so the pointer handed out stays
    // valid when the map grows.
    if (!slot) slot = std::make_unique<std::atomic<std::uint64_t>>(0);
    return slot.get();
  }

 private:
  ServerSettings settings_;
  const std::uint64_t id_ = NextObjectId();
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::unique_ptr<TableBackend>> tables_;
  std::unordered_map<std::string, std::unique_ptr<std::atomic<std::uint64_t>>> generations_;
};

}  // namespace

std::string ServerAwayText(std::string reason) {
  const std::string prefix = "cannot connect to the database server: ";
  // Strips the prefix and any trailing dots and spaces, so "...server: timed out. " becomes "timed
  // out" and the "." added below is not doubled.
  if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  const TableStore* store = InstalledTableStore();
  const std::string place = store ? store->Place() : std::string("a database server");
  if (LogInRefused(reason)) {
    return "The tasks are kept on " + place + ", which refused the log-in: " + reason +
           ".\n\nVarnodex does not try again by itself, since a server that counts failed "
           "log-ins would lock the account: the scheduler is inactive.  Mend the password (in "
           "~/.pgpass or the data folder's VXSERVER.INI) or the role, then press Retry.";
  }
  return "The tasks are kept on " + place + ", which cannot be reached: " + reason +
         ".\n\nVarnodex waits for the server: the scheduler is inactive until it answers "
         "again, then goes on by itself, and tasks that fell due meanwhile are run as after "
         "any pause.  What could not be read or stored meanwhile can be done again then.";
}

std::string ServerTableName(const std::string& stored_name) {
  const StoredName stored = ParseStoredName(stored_name, Driver::TopSpeed);
  std::string file = stored.path;
  if (const auto slash = file.rfind('/'); slash != std::string::npos) file.erase(0, slash + 1);
  // dot > 0 keeps a name that only starts with a dot whole; "data/tasks.tps" with no table name
  // gives "TASKS!UNNAMED".
  if (const auto dot = file.rfind('.'); dot != std::string::npos && dot > 0) file.erase(dot);
  std::string name = file + "!" + (stored.table.empty() ? "UNNAMED" : stored.table);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::shared_ptr<TableStore> MakeServerStore(const ServerSettings& settings) {
  return std::make_shared<ServerStore>(settings);
}

ServerConnection* InstalledServerConnection() {
  TableStore* store = InstalledTableStore();
  // nullptr when no store is installed; otherwise whatever the installed store answers.
  return store ? store->ThreadServer() : nullptr;
}

}  // namespace vx::storage
