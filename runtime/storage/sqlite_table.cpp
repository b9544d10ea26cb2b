/*
 * Runs one stored table of a SQLite data file, keeping every piece of walk and connection state
 * apart for each thread through a FileThreadState held in PerThread. Open finds the file, connects
 * this thread to it through OpenConnection (one connection per canonical file), and checks the
 * table's columns and every key index against the definition unless the connection has already
 * checked them at the current schema version. Create and Build remake the table or its indexes in
 * one write transaction, while Add, Put, Delete and Empty go through Write, which applies the
 * connection's transaction and stream rules. Set, SetFromBuffer and SetEqual only place a walk's
 * anchor, which Next and Previous then step. Every call but Create and Build answers kNotOpen
 * until this thread has opened the table.
 */
#include "runtime/storage/sqlite_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/shared_memo.h"
#include "runtime/storage/data_file_check.h"
#include "runtime/storage/on_disk.h"
#include "runtime/storage/per_thread.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/sqlite_session.h"
#include "runtime/storage/sqlite_table_internal.h"
#include "runtime/storage/stored_name.h"

namespace vx::storage {

namespace {

// Holds only references to the File and its definition, so both must outlive it; all mutable state
// is the calling thread's FileThreadState.
class SqliteTable final : public TableBackend {
 public:
  explicit SqliteTable(const File& file) : file_(file), def_(file.def()) {}

  // Before this thread connects, the name is the definition's current stored name; after that, it
  // is the name the thread connected with.
  std::string Name() const override {
    const FileThreadState& s = state();
    return s.name.empty() ? def_.StoredName() : s.name;
  }
  bool IsOpen() const override { return state().open; }
  bool ReadOnly() const override;
  int Open(int mode) override;
  int Create() override;
  int Close() override;
  int Set(int key) override;
  int SetFromBuffer(int key) override;
  int SetEqual(int key, const std::vector<int>& fields) override;
  int Next() override;
  int Previous() override;
  int Get(int k) override;
  int GetPosition(std::int64_t position) override;
  std::int64_t Position() const override;
  int Reset(int key, std::int64_t position) override;
  int Add() override;
  int Put() override;
  int Delete() override;
  std::int64_t Records() override;
  int Stream() override;
  int Flush() override;
  int Build() override;
  int Empty() override;
  int AutoNumber(int k) override;
  int DuplicateKey() const override;
  FileState GetState() const override;
  void RestoreState(const FileState& state) override;
  std::uint64_t OthersChangeToken() override;
  // False while the table is closed or has no connection, as well as when the connection cannot
  // tell.
  bool LastCommit(CommitStamp* out) const override {
    const FileThreadState& s = state();
    return s.open && s.conn && s.conn->LastCommit(out);
  }

 private:
  // Const methods reach the calling thread's mutable state through this too.
  FileThreadState& state() const { return state_.get(); }
  int LockWaitMs() const { return file_.LockWaitMs(); }
  int Connect(bool create, bool read_only, FileThreadState* out) const;
  int Connect(const StoredName& stored, std::string display, std::string path,
              const std::string& canonical, bool create, bool read_only,
              FileThreadState* out) const;

  const File& file_;
  const TableDef& def_;
  PerThread<FileThreadState> state_;
};

}  // namespace

namespace {

// A table's columns: name and declared type, in order.
using Columns = std::vector<std::pair<std::string, std::string>>;

// Allocated once and never freed, so lookups still work during static destruction; it is shared by
// every connection and thread.
SharedMemo<std::string, Columns>& ColumnsBySql() {
  static auto& columns = *new SharedMemo<std::string, Columns>(1024);
  return columns;
}

// A table's columns follow from the statement that made it alone, so they are read once per
// statement text. Only a plain table's: a virtual table's come from its module.
bool LearnableSql(const std::string& sql) { return sql.rfind("CREATE TABLE ", 0) == 0; }

std::shared_ptr<const Columns> KnownColumns(const std::string& sql) {
  if (!LearnableSql(sql)) return nullptr;
  return ColumnsBySql().Find(sql);
}

// The columns read for the statement `sql`, kept for the process when they can be learnt.
std::shared_ptr<const Columns> LearnColumns(const std::string& sql, Columns columns) {
  // An empty column list (the table is missing) or a virtual table's SQL is returned without being
  // memoised, so a later read sees the table once it exists.
  if (!LearnableSql(sql) || columns.empty())
    return std::make_shared<const Columns>(std::move(columns));
  return ColumnsBySql().Keep(sql, std::move(columns));
}

}  // namespace

// Connects this thread to the table's data file as it is named now, into a fresh state (not
// yet marked open). `create` makes a missing file.
int SqliteTable::Connect(bool create, bool read_only, FileThreadState* out) const {
  // Read from the definition at every connect, so a stored name changed since the last open is
  // followed.
  std::string display = def_.StoredName();
  const StoredName stored = ParseStoredName(display, def_.driver);
  std::string path = ResolveOnDisk(stored.path);
  // The canonical path is the connection's key: two names for one file give this thread a single
  // shared connection.
  const std::string& canonical = CanonicalPath(path);
  return Connect(stored, std::move(display), std::move(path), canonical, create, read_only, out);
}

// The same for the stored name `display` (parsed: `stored`), found to stand for the file
// `path`, whose canonical path is `canonical`.
int SqliteTable::Connect(const StoredName& stored, std::string display, std::string path,
                         const std::string& canonical, bool create, bool read_only,
                         FileThreadState* out) const {
  out->name = std::move(display);
  out->path = std::move(path);
  // A stored name without a table part uses the table "UNNAMED".
  out->table = stored.table.empty() ? "UNNAMED" : stored.table;
  out->read_only = read_only;
  const int rc = OpenConnection(canonical, create, read_only, LockWaitMs(), &out->conn);
  if (rc != SQLITE_OK) return Fail(rc, out->name, nullptr);
  // The state may turn read-only even when write access was asked for, because OpenConnection
  // opens a file that cannot be written read-only.
  out->read_only = read_only || out->conn->read_only();
  // Set on every connect, because the connection is shared by all of this thread's tables of the
  // file and may carry another table's wait time.
  out->conn->SetBusyMilliseconds(LockWaitMs());
  return kNoError;
}

int SqliteTable::Open(int mode) {
  FileThreadState& s = state();
  std::string display = def_.StoredName();
  const StoredName stored = ParseStoredName(display, def_.driver);
  if (s.open) return Code(kAlreadyOpen, s.name);

  // Only the low four bits of mode count: 0x10 opens read-only, while 0x02 opens for writing.
  const bool read_only = (mode & 0x0f) == 0;
  const OnDisk* found = nullptr;
  if (const int code = FindToOpen(stored.path, display, &found); code != kNoError) return code;
  const OnDisk& on_disk = *found;
  std::string path = on_disk.path;

  // The work goes into a fresh state and replaces the thread's state only on success, so a failed
  // open leaves the state as it was.
  FileThreadState fresh;
  if (const int code =
          Connect(stored, display, std::move(path), on_disk.canonical, false, read_only, &fresh);
      code != kNoError)
    return code;
  Connection* conn = fresh.conn.get();
  int rc = SQLITE_OK;
  FileOps ops{file_, fresh, def_};
  if (const int code = ops.Use(); code != kNoError) return code;

  // A connection kept from an earlier open has checked the table already, unless the schema
  // changed since.
  if (conn->Checked(file_.id(), fresh.table)) {
    fresh.open = true;
    s = std::move(fresh);
    return Ok();
  }

  // The table must exist and have the columns of the definition, in order, with their types.
  // The columns SQLite gives the statement that made the table are learnt once for the
  // process, whichever connection or file it was read through.
  const std::string* table_sql = nullptr;
  rc = conn->TableSql(fresh.table, &table_sql);
  if (rc != SQLITE_OK) return Fail(rc, display, conn->db());
  std::shared_ptr<const Columns> columns = table_sql ? KnownColumns(*table_sql) : nullptr;
  if (!columns) {
    // The columns and the statement are read by one query, so both come from one schema.
    sqlite3_stmt* info = conn->Prepare(
        "SELECT name, type, (SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
        "COLLATE NOCASE) FROM pragma_table_info(?1, 'main')");
    if (!info) return Fail(sqlite3_errcode(conn->db()), display, conn->db());
    Columns read;
    std::string made_by;
    {
      // Resets the kept statement when the block ends, before rc is judged.
      StatementReset reset(info);
      sqlite3_bind_text(info, 1, fresh.table.c_str(), static_cast<int>(fresh.table.size()),
                        SQLITE_STATIC);
      while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
        // A null name or type is taken as an empty string.
        read.emplace_back(name ? name : "", type ? type : "");
        if (sql) made_by = sql;
      }
    }
    // Anything but a full read, such as SQLITE_BUSY, fails the open.
    if (rc != SQLITE_DONE) return Fail(rc, display, conn->db());
    // made_by stays empty when no row had SQL, and then LearnColumns keeps nothing.
    columns = LearnColumns(made_by, std::move(read));
  }
  if (columns->empty()) return Code(kFileNotFound, display);
  // The counts are compared first: a definition of 3 fields against a table of 4 columns gives
  // kBadStructure without comparing names.
  bool differs = columns->size() != def_.fields.size();
  for (std::size_t i = 0; !differs && i < columns->size(); ++i) {
    // Names and declared types are compared without regard to letter case, pair by pair in order.
    differs = !SameNoCase((*columns)[i].first, def_.fields[i].name) ||
              !SameNoCase((*columns)[i].second, ColumnType(def_.fields[i]));
  }
  if (differs) return Code(kBadStructure, display);

  // Every key must be there as the definition makes it.
  for (const KeyDef& key : def_.keys) {
    const std::string* sql = nullptr;
    // An index is named table!key, so table ORDERS with key BYDATE looks for ORDERS!BYDATE.
    rc = conn->IndexSql(fresh.table + "!" + key.name, &sql);
    if (rc != SQLITE_OK) return Fail(rc, display, conn->db());
    // The stored SQL must match exactly the text CreateIndexSql makes now, so any change of
    // spelling counts as a bad key (Build remakes the indexes).
    if (!sql || ops.CreateIndexSql(key) != *sql) return Code(kBadKey, display);
  }

  // The next open of this table on this connection, while the schema version stays the same, takes
  // the shortcut above.
  conn->MarkChecked(file_.id(), fresh.table);
  fresh.open = true;
  s = std::move(fresh);
  return Ok();
}

// False while the table is closed, whatever the last state said.
bool SqliteTable::ReadOnly() const {
  const FileThreadState& s = state();
  return s.open && s.read_only;
}

int SqliteTable::Create() {
  const StoredName stored = ParseStoredName(def_.StoredName(), def_.driver);
  const std::string display = def_.StoredName();
  const std::string path = ResolveOnDisk(stored.path);

  FileThreadState work;
  if (const int code = Connect(true, false, &work); code != kNoError) return code;
  Connection* conn = work.conn.get();
  int rc = SQLITE_OK;
  FileOps ops{file_, work, def_};
  // When the thread's transaction is already open on this connection, the table is made inside it
  // and ends with it; otherwise Create begins and commits a transaction of its own.
  const bool own_txn = !conn->in_transaction();
  // A table made on its own is empty: its commit need not reach the disk before the call
  // returns. The first record stored in it is committed in full, which flushes the log up to
  // and with the table; a crash before that at worst leaves the table to be made again. So
  // the many tables of a new data file cost one flush each less.
  if (own_txn && (rc = conn->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK)
    return Fail(rc, display, conn->db());
  // Its destructor sets synchronous=FULL again on every return after the switch above, failures
  // included, and only when Create changed the setting.
  const struct FullSyncAgain {
    Connection* conn;
    bool own;
    ~FullSyncAgain() {
      if (own) conn->Exec("PRAGMA synchronous=FULL");
    }
  } full_sync_again{conn, own_txn};
  // IMMEDIATE takes the write lock at once, so the drop and the creates cannot fail halfway for
  // want of a lock.
  if (own_txn && (rc = conn->Exec("BEGIN IMMEDIATE")) != SQLITE_OK)
    return Fail(rc, display, conn->db());
  // An existing table of the same name goes with all its rows, and SQLite drops its indexes with
  // it.
  rc = conn->Exec(("DROP TABLE IF EXISTS " + Quote(work.table)).c_str());
  // Each step runs only while the ones before it succeeded, so rc holds the first failure.
  if (rc == SQLITE_OK) rc = conn->Exec(ops.CreateTableSql().c_str());
  for (const KeyDef& key : def_.keys) {
    if (rc == SQLITE_OK) rc = conn->Exec(ops.CreateIndexSql(key).c_str());
  }
  // The file is marked as ours with its first table (a table without keys would not show it).
  const std::string mark = "PRAGMA application_id=" + std::to_string(kDataFileApplicationId);
  // Set inside the same transaction, so the mark and the table commit together or not at all.
  if (rc == SQLITE_OK) rc = conn->Exec(mark.c_str());
  if (rc != SQLITE_OK) {
    // The error is taken before ROLLBACK runs, since a later statement would replace the
    // connection's last error.
    const int code = Fail(rc, display, conn->db());
    if (own_txn) conn->Exec("ROLLBACK");
    return code;
  }
  if (own_txn && (rc = conn->Exec("COMMIT")) != SQLITE_OK) {
    const int code = Fail(rc, display, conn->db());
    conn->Exec("ROLLBACK");
    return code;
  }
  // Moves the file's change count, so any thread's reader holding rows read ahead drops them.
  conn->Touch();
  return Ok();
}

int SqliteTable::Close() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  int code = kNoError;
  // A streaming table leaves the file's count of streamers and ends the batch, so the buffered
  // writes are committed.
  if (s.conn && s.streaming) {
    s.conn->RemoveStreamer();
    const int rc = s.conn->FlushStream();
    if (rc != SQLITE_OK) code = Fail(rc, s.name, s.conn->db());
  }
  CloseCursor(s);
  // The state is cleared even when the flush failed, so the table counts as closed either way, and
  // the thread's hold on the connection is given up.
  s = FileThreadState{};
  return code == kNoError ? Ok() : code;
}

namespace {

// Every Set* call starts here: it ends any running query and read-ahead, and the walk begins at
// the start of `key` with no equality filter.
void StartWalk(FileThreadState& s, int key) {
  CloseCursor(s);
  s.batched = false;
  s.key = key;
  s.anchor = kStart;
  s.anchor_id = 0;
  s.filter = -1;
  s.equal_fields.clear();
  s.ahead_ids.clear();
  s.ahead_pos = 0;
}

}  // namespace

int SqliteTable::Set(int key) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  StartWalk(s, key);
  return Ok();
}

int SqliteTable::SetFromBuffer(int key) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  StartWalk(s, key);
  // The anchor is a copy of the buffer as it is now, so changing the buffer later does not move
  // the start of the walk.
  s.anchor = kValues;
  const char* buffer = static_cast<const char*>(def_.buffer());
  s.anchor_record.assign(buffer, buffer + def_.record_size);
  return Ok();
}

int SqliteTable::SetEqual(int key, const std::vector<int>& fields) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  StartWalk(s, key);
  // The same field list keeps the same filter index: SetEqual with fields {2, 3} made twice finds
  // index 0 both times.
  auto it = std::find(s.filters.begin(), s.filters.end(), fields);
  if (it == s.filters.end()) it = s.filters.insert(s.filters.end(), fields);
  s.filter = static_cast<int>(it - s.filters.begin());
  s.equal_fields = fields;
  const char* buffer = static_cast<const char*>(def_.buffer());
  s.equal_record.assign(buffer, buffer + def_.record_size);
  return Ok();
}

// Both directions share Step, which differs only by the sign given.
int SqliteTable::Next() { return Step(file_, state(), def_, +1); }
int SqliteTable::Previous() { return Step(file_, state(), def_, -1); }

namespace {

// Puts a record read by a single-row statement into the buffer and makes it current; the walk
// goes on from it.
int TakeRow(FileOps& ops, sqlite3_stmt* stmt) {
  // The caller has bound the statement and resets it, and this function steps it once only.
  FileThreadState& s = ops.s;
  const int rc = sqlite3_step(stmt);
  // A failed read leaves no current record, so a PUT or DELETE after it cannot hit the record
  // read before.
  if (rc == SQLITE_DONE) {
    s.current = 0;
    return Code(kRecordNotFound, s.name);
  }
  if (rc != SQLITE_ROW) return Fail(rc, s.name, s.conn->db());
  char* buffer = static_cast<char*>(ops.def.buffer());
  std::int64_t id = 0;
  // Fills the record buffer and gives the row's id.
  ops.ReadRow(stmt, buffer, &id);
  // Any walk query left running is ended and batching cleared, so the next Next or Previous goes
  // on from this record.
  CloseCursor(s);
  s.batched = false;
  s.TakeCurrent(ops.def, id);
  s.ahead_ids.clear();
  s.ahead_pos = 0;
  return Ok();
}

}  // namespace

int SqliteTable::Get(int k) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  FileOps ops{file_, s, def_};
  if (const int code = ops.Use(); code != kNoError) return code;
  sqlite3_stmt* stmt = ops.Statement({kGetByKey, k, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  StatementReset reset(stmt);
  const char* buffer = static_cast<const char*>(def_.buffer());
  int param = 1;
  // The key's fields are bound in key order as ?1, ?2 and so on, with their values taken from the
  // buffer.
  for (int f : ops.KeyFields(k))
    BindField(stmt, param++, def_.fields[static_cast<std::size_t>(f)], buffer);
  return TakeRow(ops, stmt);
}

int SqliteTable::GetPosition(std::int64_t position) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  FileOps ops{file_, s, def_};
  if (const int code = ops.Use(); code != kNoError) return code;
  sqlite3_stmt* stmt = ops.Statement({kGetById, -1, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  StatementReset reset(stmt);
  // A position is the row id that Position() reports.
  sqlite3_bind_int64(stmt, 1, position);
  return TakeRow(ops, stmt);
}

int SqliteTable::Reset(int key, std::int64_t position) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  // The buffer is saved because GetPosition overwrites it and is put back at the end, so Reset
  // moves the walk and leaves the caller's values alone.
  std::vector<char> buffer(static_cast<const char*>(def_.buffer()),
                           static_cast<const char*>(def_.buffer()) + def_.record_size);
  const int code = GetPosition(position);
  if (code != kNoError) return code;
  s.key = key;
  s.filter = -1;
  s.equal_fields.clear();
  // For example, Reset(2, 57) makes record 57 current and walks key 2 on from it, with the buffer
  // unchanged.
  s.anchor = kAtRecord;
  std::memcpy(def_.buffer(), buffer.data(), buffer.size());
  return Ok();
}

// Gives 0 while the table is closed or has no current record.
std::int64_t SqliteTable::Position() const { return state().open ? state().current : 0; }

namespace {

// After a write refused with 40, finds the unique key that holds the buffer's values already.
int FindDuplicateKey(FileOps& ops, std::int64_t except_id) {
  FileThreadState& s = ops.s;
  const char* buffer = static_cast<const char*>(ops.def.buffer());
  // Unique keys are tried in definition order and the first one holding a different record wins; a
  // key whose statement cannot be prepared is skipped.
  for (std::size_t k = 0; k < ops.def.keys.size(); ++k) {
    const KeyDef& key = ops.def.keys[k];
    if (key.kind == KeyKind::Duplicates) continue;
    sqlite3_stmt* stmt = ops.Statement({kGetByKey, static_cast<int>(k), 0, 0, -1});
    if (!stmt) continue;
    StatementReset reset(stmt);
    int param = 1;
    for (int f : ops.KeyFields(static_cast<int>(k)))
      BindField(stmt, param++, ops.def.fields[static_cast<std::size_t>(f)], buffer);
    // except_id keeps Put's own record from counting as its duplicate; Add passes 0 because no
    // record is current.
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int64(stmt, 0) != except_id)
      return static_cast<int>(k);
  }
  (void)s;
  return -1;
}

// Runs one write statement with the thread's transaction and stream rules.
int Write(FileOps& ops, sqlite3_stmt* stmt, std::int64_t except_id) {
  FileThreadState& s = ops.s;
  StatementReset reset(stmt);
  // Set at every write, since other tables may have changed the wait time of the shared
  // connection.
  s.conn->SetBusyMilliseconds(ops.file.LockWaitMs());
  int rc = s.conn->BeforeWrite(s.streaming);
  if (rc != SQLITE_OK) return Fail(rc, s.name, s.conn->db());
  rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) {
    const int code = Fail(rc, s.name, s.conn->db());
    // Reset before the look-up runs other statements on the same connection.
    sqlite3_reset(stmt);
    if (code == kDuplicateKey) {
      // The write's error is saved and set again, so the look-up's statements cannot replace what
      // the caller sees.
      const int saved_driver = FILEERRORCODE();
      const std::string saved_text = FILEERROR();
      s.duplicate_key = FindDuplicateKey(ops, except_id);
      SetError(code, s.name, saved_driver, saved_text);
    }
    // A failed write still moves the change count, so readers drop their rows read ahead.
    s.conn->Touch();
    return code;
  }
  // Commits at once unless a transaction or a stream keeps the file's transaction open.
  rc = s.conn->AfterWrite(s.streaming);
  if (rc != SQLITE_OK) return Fail(rc, s.name, s.conn->db());
  return Ok();
}

}  // namespace

int SqliteTable::Add() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  // Cleared before any check, so DuplicateKey() gives -1 after every failure other than a
  // duplicate key.
  s.duplicate_key = -1;
  if (s.read_only) return Code(kAccessDenied, s.name);
  FileOps ops{file_, s, def_};
  sqlite3_stmt* stmt = ops.Statement({kInsert, -1, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  const char* buffer = static_cast<const char*>(def_.buffer());
  // Every field is bound by position, as parameters 1 to n in definition order.
  for (std::size_t i = 0; i < def_.fields.size(); ++i)
    BindField(stmt, static_cast<int>(i) + 1, def_.fields[i], buffer);
  const int code = Write(ops, stmt, 0);
  // The new row becomes current, so a Put or Delete right after an Add acts on it.
  if (code == kNoError) s.current = sqlite3_last_insert_rowid(s.conn->db());
  return code;
}

int SqliteTable::Put() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  s.duplicate_key = -1;
  if (s.read_only) return Code(kAccessDenied, s.name);
  if (s.current == 0) return Code(kNoRecord, s.name);
  FileOps ops{file_, s, def_};
  sqlite3_stmt* stmt = ops.Statement({kUpdate, -1, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  const char* buffer = static_cast<const char*>(def_.buffer());
  const int n = static_cast<int>(def_.fields.size());
  for (int i = 0; i < n; ++i)
    BindField(stmt, i + 1, def_.fields[static_cast<std::size_t>(i)], buffer);
  // The current record's id follows the n fields as parameter n + 1.
  sqlite3_bind_int64(stmt, n + 1, s.current);
  const int code = Write(ops, stmt, s.current);
  // No row changed means another connection deleted the record since it was read.
  if (code == kNoError && sqlite3_changes(s.conn->db()) == 0) return Code(kRecordNotFound, s.name);
  return code;
}

int SqliteTable::Delete() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  if (s.read_only) return Code(kAccessDenied, s.name);
  if (s.current == 0) return Code(kNoRecord, s.name);
  FileOps ops{file_, s, def_};
  sqlite3_stmt* stmt = ops.Statement({kDeleteById, -1, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  sqlite3_bind_int64(stmt, 1, s.current);
  const int code = Write(ops, stmt, 0);
  if (code != kNoError) return code;
  // Read straight after the write, before any other statement on the connection can change the
  // count.
  const bool gone = sqlite3_changes(s.conn->db()) > 0;
  s.current = 0;  // the walk's anchor keeps its place, so NEXT reads the record after it
  return gone ? code : Code(kRecordNotFound, s.name);
}

std::uint64_t SqliteTable::OthersChangeToken() {
  FileThreadState& s = state();
  if (!s.open || !s.conn) return 0;
  // A running walk statement holds its read, so it is ended first to let data_version reflect the
  // file as it is now.
  CloseCursor(s);
  std::int64_t version = 0;
  if (s.conn->DataVersion(&version) != SQLITE_OK) return 0;
  // The connection's own number with its version: a connection of the thread opened in place
  // of the one before starts a count of its own.
  return (s.conn->serial() << 32) ^ static_cast<std::uint32_t>(version);
}

std::int64_t SqliteTable::Records() {
  FileThreadState& s = state();
  // Sets the error and gives 0, the same count that an empty table gives.
  if (!s.open) {
    Code(kNotOpen, Name());
    return 0;
  }
  FileOps ops{file_, s, def_};
  if (ops.Use() != kNoError) return 0;
  sqlite3_stmt* stmt = ops.Statement({kCount, -1, 0, 0, -1});
  if (!stmt) {
    Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
    return 0;
  }
  StatementReset reset(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    Fail(rc, s.name, s.conn->db());
    return 0;
  }
  Ok();
  return sqlite3_column_int64(stmt, 0);
}

int SqliteTable::Stream() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  // A second Stream on the same table is not counted again.
  if (s.conn && !s.streaming) s.conn->AddStreamer();
  s.streaming = true;
  return Ok();
}

int SqliteTable::Flush() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  if (s.conn && s.streaming) {
    s.conn->RemoveStreamer();
    s.streaming = false;
    const int rc = s.conn->FlushStream();
    if (rc != SQLITE_OK) return Fail(rc, s.name, s.conn->db());
  }
  // Set false even when the table was not streaming, so Flush always leaves the table out of
  // stream mode.
  s.streaming = false;
  return Ok();
}

int SqliteTable::Build() {
  {
    // Usually called on a file that could not be opened because of its keys.
    FileThreadState work;
    // Connects without the open checks, so a file whose keys failed Open can still be rebuilt.
    if (const int code = Connect(false, false, &work); code != kNoError) return code;
    Connection* conn = work.conn.get();
    FileOps ops{file_, work, def_};
    std::string sql = "BEGIN IMMEDIATE;";
    // Each index is dropped and made again from the definition, and the whole batch runs through
    // one Exec.
    for (const KeyDef& key : def_.keys)
      sql += "DROP INDEX IF EXISTS " + ops.IndexName(key) + ";" + ops.CreateIndexSql(key) + ";";
    // Refused with SQLITE_MISUSE inside an open transaction, since the batch begins one of its
    // own.
    const int exec = conn->in_transaction() ? SQLITE_MISUSE : conn->Exec(sql.c_str());
    if (exec != SQLITE_OK) {
      const int code = Fail(exec, work.name, conn->db());
      conn->Exec("ROLLBACK");
      return code;
    }
    const int commit = conn->Exec("COMMIT");
    if (commit != SQLITE_OK) return Fail(commit, work.name, conn->db());
    conn->Touch();
    return Ok();
  }
}

int SqliteTable::Empty() {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  FileOps ops{file_, s, def_};
  // Prepared through the SQL text cache rather than a statement slot, and run under the same write
  // rules as any other write.
  sqlite3_stmt* stmt = s.conn->Prepare("DELETE FROM " + Quote(s.table));
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  // Cleared first, so no Put or Delete can aim at a record that is gone.
  s.current = 0;
  return Write(ops, stmt, 0);
}

int SqliteTable::AutoNumber(int k) {
  FileThreadState& s = state();
  if (!s.open) return Code(kNotOpen, Name());
  FileOps ops{file_, s, def_};
  const std::vector<int> comps = ops.Components(def_.keys[static_cast<std::size_t>(k)]);
  // The key's last component must be a field and must not be text, otherwise kDriverError.
  if (comps.empty() || comps.back() < 0 ||
      IsText(def_.fields[static_cast<std::size_t>(comps.back())].type)) {
    return Code(kDriverError, s.name);
  }
  if (const int code = ops.Use(); code != kNoError) return code;
  sqlite3_stmt* stmt = ops.Statement({kMaxLast, k, 0, 0, -1});
  if (!stmt) return Fail(sqlite3_errcode(s.conn->db()), s.name, s.conn->db());
  StatementReset reset(stmt);
  char* buffer = static_cast<char*>(def_.buffer());
  // Every component but the last is bound from the buffer, so the maximum is taken among records
  // sharing those values.
  for (std::size_t i = 0; i + 1 < comps.size(); ++i)
    BindField(stmt, static_cast<int>(i) + 1, def_.fields[static_cast<std::size_t>(comps[i])],
              buffer);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) return Fail(rc, s.name, s.conn->db());
  const std::int64_t next =
      sqlite3_column_type(stmt, 0) == SQLITE_NULL ? 1 : sqlite3_column_int64(stmt, 0) + 1;
  // Only the buffer changes: nothing is stored until an Add.
  SetFieldInteger(def_.fields[static_cast<std::size_t>(comps.back())], buffer, next);
  return Ok();
}

int SqliteTable::DuplicateKey() const { return state().duplicate_key; }

FileState SqliteTable::GetState() const {
  const FileThreadState& s = state();
  return s.Save(def_);
}

void SqliteTable::RestoreState(const FileState& st) {
  FileThreadState& s = state();
  s.Restore(st, def_);
  // The restored anchor is walked from a fresh query, because a query left running would go on
  // from the old place.
  CloseCursor(s);
  s.batched = false;
}

std::unique_ptr<TableBackend> MakeSqliteTable(const File& file) {
  return std::make_unique<SqliteTable>(file);
}

}  // namespace vx::storage
